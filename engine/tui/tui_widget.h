// The widget runtime's model: widgets (a state pointer and its handlers),
// the surfaces they draw into the frame arena, and the contexts and
// commands through which handlers ask the runtime for timers, redraws,
// focus changes and terminal side effects.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "engine/base/allocator.h"
#include "engine/base/error.h"
#include "engine/base/global_state.h"
#include "engine/tui/tui_event.h"
#include "engine/tui/tui_list.h"
#include "engine/tui/tui_screen.h"

namespace plinket::tui {

struct TuiEventContext;
struct TuiDrawContext;
struct TuiSurface;

using TuiEventHandler = Result<void> (*)(void* userdata, TuiEventContext& context, const TuiEvent& event);
using TuiDrawFn = Result<TuiSurface> (*)(void* userdata, const TuiDrawContext& context);

// A value; two are the same widget when state and draw function match.
struct TuiWidget {
  void* userdata = nullptr;
  TuiEventHandler capture_handler = nullptr;  // optional
  TuiEventHandler event_handler = nullptr;    // optional
  TuiDrawFn draw_fn = nullptr;
  friend bool operator==(const TuiWidget& a, const TuiWidget& b) {
    return a.userdata == b.userdata && a.draw_fn == b.draw_fn;
  }
};

struct TuiSurfaceCursor {
  uint16_t row = 0;
  uint16_t col = 0;
  TuiCursorShape shape = TuiCursorShape::default_shape;
};

struct TuiSubSurface;

// Lives in the frame arena until the next draw. Invariant: buffer.size() ==
// width * height, row after row.
struct TuiSurface {
  TuiWidget widget;
  uint16_t width = 0;
  uint16_t height = 0;
  std::span<TuiCell> buffer;
  std::span<TuiSubSurface> children;
  std::optional<TuiSurfaceCursor> cursor;
};

// `row` and `col` relative to the parent, each from -65536 to 65535.
struct TuiSubSurface {
  int32_t row = 0;
  int32_t col = 0;
  TuiSurface surface;
  uint8_t z_index = 0;
};

struct TuiSize {
  uint16_t width = 0;
  uint16_t height = 0;
};

struct TuiDrawContext {
  Allocator arena = c_allocator();  // the frame arena
  TuiSize min_size;
  TuiSize max_size;
  uint16_t cell_width_pix = 0;  // 0 when the screen's size in pixels is unknown
  uint16_t cell_height_pix = 0;
};

// Text a command owns, from the event context's allocator.
struct TuiOwnedText {
  char* data = nullptr;
  size_t size = 0;
  std::string_view view() const { return {data, size}; }
};

struct TuiCommand {
  enum class Kind : uint8_t {
    schedule_tick,
    set_mouse_shape,
    request_focus,
    copy,
    set_title,
    refresh,
    notify,
    query_color,
  };
  Kind kind = Kind::refresh;
  uint64_t deadline = 0;  // schedule_tick, monotonic nanoseconds
  TuiWidget widget;       // schedule_tick, request_focus
  TuiMouseShape mouse_shape = TuiMouseShape::default_shape;
  TuiOwnedText text;   // copy, set_title, the body of notify
  bool has_title = false;
  TuiOwnedText title;  // notify
  TuiColorReport::Kind color = TuiColorReport::Kind::foreground;  // query_color
  uint8_t palette_index = 0;
};

enum class TuiPhase : uint8_t { capture, target, bubble };

struct TuiEventContext {
  IoContext* io = nullptr;
  Allocator allocator = c_allocator();
  TuiList<TuiCommand>* commands = nullptr;
  TuiPhase phase = TuiPhase::target;
  uint64_t now = 0;  // the frame's time on the runtime's clock, nanoseconds
  bool consume_event = false;  // ends the current delivery
  bool redraw = false;         // draw at the end of this frame
  bool quit = false;           // leave tui_run
};

}  // namespace plinket::tui
