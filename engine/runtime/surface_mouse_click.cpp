/*
 * Counts left presses and sets the selection the count calls for. surface_mouse_click holds the
 * mutex throughout, finds the pin under the pointer and asks continues_sequence whether the press
 * belongs to the recorded click. If so, continue_sequence raises the count, picks a granularity
 * and selects what select_unit finds; if not, start_sequence records a new first press and clears
 * the selection. The record lives in surface.mouse, where the drag code reads it too.
 */
#include "engine/runtime/surface_mouse_click.h"

#include <cmath>

#include "engine/input/trigger.h"
#include "engine/runtime/app.h"
#include "engine/runtime/select_line.h"
#include "engine/runtime/selection_output.h"
#include "engine/runtime/selection_word.h"
#include "engine/runtime/surface.h"
#include "engine/runtime/surface_derived_config.h"
#include "engine/runtime/surface_links.h"
#include "engine/runtime/surface_mailbox.h"
#include "engine/runtime/surface_mouse_cell.h"
#include "engine/runtime/surface_set_selection.h"
#include "engine/terminal/page/page_list.h"
#include "engine/terminal/terminal.h"

namespace plinket::runtime {

namespace {

bool continues_sequence(const Surface& surface, uint64_t now) {
  const SurfaceMouse& mouse = surface.mouse;
  if (mouse.left_click_count == 0 || !mouse.left_click_time_ns) return false;
  if (now < *mouse.left_click_time_ns ||
      now - *mouse.left_click_time_ns > surface.config->click_repeat_interval_ns) {
    return false;
  }
  const double distance =
      std::hypot(surface.mouse.pointer_x - mouse.left_click_x, surface.mouse.pointer_y - mouse.left_click_y);
  // With a cell width of 10, a press 6 right of and 8 below the first is at distance 10 and still
  // continues. Written as a negation, the test also ends the sequence when the distance is NaN.
  if (!(distance <= surface.size.cell_width)) return false;
  return surface_mouse_click_valid(mouse, *surface.terminal);
}

Result<void> start_sequence(Surface& surface, terminal::Pin pin, uint64_t now) {
  SurfaceMouse& mouse = surface.mouse;
  terminal::Terminal& terminal = *surface.terminal;
  if (surface_mouse_click_valid(mouse, terminal)) {
    *mouse.left_click_pin = pin;  // stays tracked
  } else {
    // The old pin is let go before a new one is tracked, so a failure to track leaves no pin and a
    // count of 0, which the next press takes as no sequence.
    surface_mouse_reset_click(mouse, terminal, false);
    Result<terminal::Pin*> tracked = terminal::page_list_track_pin(terminal.active->pages, pin);
    if (!tracked) return fail(tracked.error());
    mouse.left_click_pin = *tracked;
  }
  mouse.left_click_screen = static_cast<uint8_t>(terminal.active_key);
  mouse.left_click_generation = surface_mouse_screen_generation(terminal);
  mouse.left_click_x = mouse.pointer_x;
  mouse.left_click_y = mouse.pointer_y;
  mouse.left_click_time_ns = now;
  mouse.left_click_count = 1;
  mouse.granularity = ClickGranularity::cell;
  mouse.moved = false;
  mouse.drag_direction = DragDirection::none;
  if (terminal.active->selection) {
    if (auto cleared = surface_set_selection(surface, std::nullopt); !cleared) return cleared;
    surface_wake_renderer(surface);
  }
  return {};
}

Result<std::optional<terminal::Selection>> select_unit(Surface& surface, terminal::Pin pin) {
  switch (surface.mouse.granularity) {
    case ClickGranularity::word: {
      Result<std::optional<SurfaceLinkAt>> link =
          surface_link_at_pin(surface, pin, surface.mouse.mods, false);
      if (!link) return fail(link.error());
      // A link at the pin wins over the word, and its whole range is selected.
      if (*link) return std::optional((*link)->range);
      return selection_word_at(pin, surface.config->selection_word_chars.span());
    }
    case ClickGranularity::line:
      return select_line({.pin = pin, .whitespace = kMouseLineWhitespace, .semantic = true});
    case ClickGranularity::output:
      return selection_output_at(*surface.terminal->active, pin);
    case ClickGranularity::cell:
      break;
  }
  return std::optional<terminal::Selection>{};
}

// The host opens its menu at a Ctrl press off a link, so a triple click
// never reaches the engine with Ctrl held: Super, the Command key, takes the
// output as well.
constexpr input::Mods kOutputClickMods = input::kModCommandClick | input::kModSuper;

// Renews the time but not left_click_x, left_click_y or the pin, which is why the interval runs
// from the latest press while the distance is measured from the first.
Result<void> continue_sequence(Surface& surface, terminal::Pin pin, uint64_t now) {
  SurfaceMouse& mouse = surface.mouse;
  mouse.left_click_time_ns = now;
  mouse.moved = false;
  mouse.drag_direction = DragDirection::none;
  // The count goes 1, 2, 3 and then stays at 3, so further presses select again at the granularity
  // of the third.
  mouse.left_click_count = mouse.left_click_count == 1 ? 2 : 3;
  if (mouse.left_click_count == 2) {
    mouse.granularity = ClickGranularity::word;
  } else {
    mouse.granularity = (mouse.mods & kOutputClickMods) != 0 ? ClickGranularity::output : ClickGranularity::line;
  }
  // select_unit reads the granularity from surface.mouse, so it has to be set before this call.
  Result<std::optional<terminal::Selection>> unit = select_unit(surface, pin);
  if (!unit) return fail(unit.error());
  // With no unit at the pin the present selection stays, but the press has still counted.
  if (!*unit) return {};
  if (auto set = surface_set_selection(surface, *unit); !set) return set;
  surface_wake_renderer(surface);
  return {};
}

}  // namespace

Result<void> surface_mouse_click(Surface& surface) {
  futex_mutex_lock(&surface.mutex);
  const ViewportCell cell =
      surface_mouse_cell(surface.size, surface.mouse.pointer_x, surface.mouse.pointer_y);
  std::optional<terminal::Pin> pin = surface_mouse_pin(*surface.terminal, cell);
  // Starts out as success, so a press without a pin reports no error and leaves the earlier
  // sequence as it was.
  Result<void> result;
  if (pin) {
    const uint64_t now = surface.app->app->uptime_ns();
    result = continues_sequence(surface, now) ? continue_sequence(surface, *pin, now)
                                              : start_sequence(surface, *pin, now);
  }
  futex_mutex_unlock(&surface.mutex);
  return result;
}

}  // namespace plinket::runtime
