// The widget runtime: runs a retained-mode widget application full screen.
// A frame loop at 60 frames a second fires timers, routes input events to
// widget handlers along the focus path or the pointer's path (capture,
// target, bubble), carries out the commands they append, and, when a redraw
// was asked for, lets the root widget draw and renders the composed screen.
#pragma once

#include <cstdint>
#include <optional>

#include "engine/base/allocator.h"
#include "engine/base/error.h"
#include "engine/config/values/arena.h"
#include "engine/tui/tty.h"
#include "engine/tui/tui.h"
#include "engine/tui/tui_list.h"
#include "engine/tui/tui_widget.h"

namespace plinket::tui {

inline constexpr uint64_t kTuiFrameNs = 16'666'666;
inline constexpr uint32_t kTuiEventsPerFrame = 512;

struct TuiTimer {
  uint64_t deadline = 0;  // monotonic nanoseconds
  TuiWidget widget;
};

// Where time comes from; tests pass a clock of their own.
struct TuiClock {
  void* context = nullptr;
  uint64_t (*now)(void* context) = nullptr;
  Result<void> (*sleep)(void* context, uint64_t ns) = nullptr;
};
TuiClock tui_run_default_clock();

struct TuiLoop;

// Made by its user (tui, allocator, tty), run by tui_run, freed by
// tui_deinit. The fields after `focus_request` are the runtime's own.
struct WidgetApp {
  Tui tui;
  Allocator allocator = c_allocator();
  Tty tty;
  TuiList<TuiTimer> timers;  // latest deadline first, so the earliest is last
  struct FocusRequest {
    TuiWidget widget;
    bool pending = false;
  } focus_request;

  TuiClock clock = tui_run_default_clock();
  uint64_t query_timeout_ns = 1'000'000'000;
  TuiLoop* loop = nullptr;
  config::Arena frame_arena;
  TuiList<TuiCommand> commands;
  TuiList<TuiWidget> focus_path;  // root first
  TuiList<TuiWidget> hovered;
  TuiWidget focused;
  std::optional<TuiSurface> last_root;
  bool redraw = false;
  bool resize_callback_registered = false;
};

// The width method widgets measure text with while drawing, published by
// tui_run from the screen's.
TuiWidthMethod tui_run_width_method();
void tui_run_set_width_method(TuiWidthMethod method);

// Runs until a handler quits, a handler or the renderer fails, or input ends.
Result<void> tui_run(WidgetApp& app, TuiWidget root);
// Frees the timers, resets the terminal (freeing the screens), closes the Tty.
void tui_deinit(WidgetApp& app);

// Steps of tui_run, for tests: the focus state of start-up, one frame's
// work after its sleep (true when a handler quit), and one event's routing.
void tui_run_begin(WidgetApp& app, TuiWidget root);
Result<bool> tui_run_frame(WidgetApp& app, TuiWidget root, uint64_t now);
Result<void> tui_run_route_event(WidgetApp& app, TuiEventContext& context, const TuiEvent& event);
// Frees what the runtime allocated (lists, frame arena), not the Tui.
void tui_run_free(WidgetApp& app);

}  // namespace plinket::tui
