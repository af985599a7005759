// A surface: one terminal of the host, with its program, its io and
// renderer threads and everything the main thread keeps for it. The record
// is touched on the main thread only, except the terminal (under
// `mutex`), the mailboxes and `closing`. Making and tearing down a surface
// (its threads, pty and renderer) is the creation module's; the functions
// of this runtime read and write the fields below.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "engine/base/allocator.h"
#include "engine/base/async.h"
#include "engine/base/futex.h"
#include "engine/base/surface_size.h"
#include "engine/font/font_metrics.h"
#include "engine/plinket.h"
#include "engine/runtime/app_mailbox.h"
#include "engine/runtime/io_mailbox.h"
#include "engine/runtime/key_event.h"
#include "engine/runtime/mouse_report.h"
#include "engine/runtime/renderer_mailbox.h"
#include "engine/runtime/renderer_state.h"
#include "engine/runtime/runtime_action.h"
#include "engine/runtime/surface_search.h"
#include "engine/terminal/kitty/kitty_clipboard.h"

namespace plinket::terminal {
struct Terminal;
struct Pin;
}  // namespace plinket::terminal

namespace plinket::input {
struct BindingSet;
}

namespace plinket::font {
struct SharedGrid;
}

namespace plinket::renderer {
struct Renderer;
struct RendererThread;
}  // namespace plinket::renderer

namespace plinket::termio {
struct IoThread;
}  // namespace plinket::termio

namespace plinket::runtime {

struct EmbeddedApp;
struct SurfaceDerivedConfig;

enum class ClickGranularity : uint8_t { cell = 0, word = 1, line = 2, output = 3 };
enum class DragDirection : uint8_t { none = 0, up = 1, down = 2 };

struct ViewportCell {
  uint16_t x = 0;
  uint32_t y = 0;
};

// The pointer and its buttons. The recorded left click of a sequence: its
// pin (tracked in the page list of the screen it belongs to, and freed
// with the surface), that screen's key and generation (the pin is valid
// only while the same screen is active), where and when it was pressed.
struct SurfaceMouse {
  std::array<bool, 12> buttons_pressed{};
  uint16_t mods = 0;  // shift, ctrl, alt and super of the last event
  terminal::Pin* left_click_pin = nullptr;
  uint8_t left_click_screen = 0;  // terminal::ScreenKey
  uint64_t left_click_generation = 0;
  double left_click_x = 0;  // surface pixels
  double left_click_y = 0;
  std::optional<uint64_t> left_click_time_ns;
  uint8_t left_click_count = 0;  // 0: no sequence
  ClickGranularity granularity = ClickGranularity::cell;
  bool moved = false;
  DragDirection drag_direction = DragDirection::none;
  std::optional<MouseCell> last_reported_cell;
  std::optional<ViewportCell> link_cell;
  bool over_link = false;
  bool hidden = false;
  uint32_t pressure_stage = 0;
  double pending_scroll_x = 0;
  double pending_scroll_y = 0;
  // Surface pixels; negative: the pointer is outside the surface.
  float pointer_x = -1;
  float pointer_y = -1;
};

// Writes held back while a key sequence is pending, in the order typed.
struct HeldWrites {
  termio::TermioMessage* items = nullptr;
  uint32_t len = 0;
  uint32_t capacity = 0;
};

// `once`: the table goes as soon as one of its bindings is used.
struct KeyTableEntry {
  const input::BindingSet* set = nullptr;
  bool once = false;
};

// Searched from the top (the last entry).
struct KeyTableStack {
  KeyTableEntry* items = nullptr;
  uint32_t len = 0;
  uint32_t capacity = 0;
};

// What identifies a key press for the release that belongs to it.
struct KeyTriggerIdentity {
  input::Key key = input::Key::unidentified;
  uint32_t unshifted_codepoint = 0;
  input::Mods mods = 0;  // binding modifiers

  friend bool operator==(const KeyTriggerIdentity&, const KeyTriggerIdentity&) = default;
};

struct SurfaceKeys {
  const input::BindingSet* sequence_set = nullptr;  // none: no sequence pending
  HeldWrites held_writes;
  KeyTableStack tables;
  // The last binding that consumed a press: its releases are swallowed too.
  std::optional<KeyTriggerIdentity> last_consumed_trigger;
  // What a focus loss must release; its text is always empty.
  std::optional<KeyEvent> last_key;
};

struct FontSize {
  float points = 0;
  uint16_t xdpi = 0;
  uint16_t ydpi = 0;
};

struct GridSize {
  uint16_t columns = 0;
  uint16_t rows = 0;
};

struct ContentScale {
  float x = 1;
  float y = 1;
};

// The slave device's name is looked up once and kept.
struct SurfacePty {
  int master_fd = -1;
  char* tty_name = nullptr;  // NUL-terminated, from `allocator`
};

struct Surface {
  void* userdata = nullptr;  // the host's, handed back in callbacks
  uint64_t id = 0;           // random, never 0; the child's PLINKET_SURFACE_ID
  void* nsview = nullptr;    // the host's view, not retained
  EmbeddedApp* app = nullptr;
  Allocator allocator;      // the surface's own
  Allocator app_allocator;  // the app's

  terminal::Terminal* terminal = nullptr;
  FutexMutex mutex;  // the terminal mutex, shared with the io and renderer threads
  RendererState renderer_state;

  termio::IoThread* io_thread = nullptr;
  IoMailboxRoute io;  // the io writer
  SurfaceMailboxRoute app_route;
  // The io side's kitty clipboard grants and their allocator, set by whoever
  // makes the io side; none without one (in tests).
  terminal::KittyClipboardGrantList* paste_grants = nullptr;
  Allocator paste_grant_allocator;

  renderer::Renderer* renderer = nullptr;
  renderer::RendererThread* renderer_thread = nullptr;
  RendererMailbox* renderer_mailbox = nullptr;
  Async* renderer_wakeup = nullptr;

  SurfaceSearch search;
  void* inspector = nullptr;  // the inspector's C handle, or none

  // The configuration snapshot (surface_derived_config.h), replaced whole
  // by every update; read it through surface_config.
  SurfaceDerivedConfig* config = nullptr;
  std::span<const std::string_view> command;  // the child's arguments

  std::atomic<bool> closing{false};  // set first thing in teardown
  bool readonly = false;
  bool child_exited = false;
  // Set at creation when the host's record asked to wait after the
  // command; a configuration change keeps that wait.
  bool wait_after_command_requested = false;
  bool focused = true;
  bool visible = true;
  bool dark = false;
  bool selection_scroll_active = false;

  // Raw uptime clock, nanoseconds.
  std::optional<uint64_t> last_bell_ns;
  std::optional<uint64_t> command_start_ns;  // set while a command runs

  SurfaceKeys keys;
  SurfaceMouse mouse;

  SurfaceSize size;
  GridSize grid_size;
  std::optional<std::array<uint32_t, 2>> host_size;  // the last width and height the host set
  ContentScale content_scale;
  FontSize font_size;
  bool font_size_adjusted = false;
  font::SharedGrid* font_grid = nullptr;
  font::FontMetrics font_metrics;

  char* title = nullptr;  // NUL-terminated, from `allocator`; set_surface_title's copy
  size_t title_len = 0;
  SurfacePty pty;
};

inline Surface* surface_from_handle(plinket_surface_t handle) { return static_cast<Surface*>(handle); }

bool surface_perform_action(Surface& surface, const Action& action);

// The surface's configuration snapshot; a surface not yet given one reads
// an empty snapshot (no bindings, every option at its first value).
const SurfaceDerivedConfig& surface_config(const Surface& surface);

// Stores a NUL-terminated copy as the surface's title and tells the host.
// OutOfMemory keeps the old title and tells nothing.
Result<void> surface_set_title(Surface& surface, std::string_view title);

void surface_free_title(Surface& surface);

}  // namespace plinket::runtime
