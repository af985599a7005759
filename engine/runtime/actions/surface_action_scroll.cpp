/*
 * Turns viewport-moving actions into scroll requests and carries them out along two paths. Page,
 * line and end-of-history scrolls are first translated by a function that touches no surface, then
 * posted to the io mailbox without the terminal mutex; prompt jumps are posted the same way.
 * Scrolling to the selection or to a row changes the active screen directly between lock and
 * unlock, and wakes the renderer before the mutex is released.
 */
#include "engine/runtime/actions/surface_action_scroll.h"

#include <bit>
#include <cmath>

#include "engine/runtime/surface.h"
#include "engine/runtime/surface_mailbox.h"
#include "engine/terminal/screen/selection_order.h"
#include "engine/terminal/terminal.h"

namespace plinket::runtime {

namespace {

using input::BindingActionKind;
using terminal::ScreenScroll;
using terminal::ScreenScrollTag;

// The signed count travels as its bit pattern in an unsigned field, so a reader has to cast the
// bits back to int64_t: -25 is stored as 2^64 - 25.
ScreenScroll by_rows(int64_t rows) {
  return {.tag = ScreenScrollTag::delta_row, .value = std::bit_cast<uint64_t>(rows)};
}

}  // namespace

std::optional<ScreenScroll> scroll_request_for_action(const input::BindingAction& action, uint16_t rows) {
  const auto r = static_cast<int64_t>(rows);
  switch (action.kind) {
    case BindingActionKind::scroll_to_top:
      return ScreenScroll{.tag = ScreenScrollTag::top};
    case BindingActionKind::scroll_to_bottom:
      return ScreenScroll{.tag = ScreenScrollTag::bottom};
    case BindingActionKind::scroll_page_up:
      return by_rows(-r);
    case BindingActionKind::scroll_page_down:
      return by_rows(r);
    case BindingActionKind::scroll_page_fractional: {
      // Truncated toward zero; a fraction too large for the history still
      // only reaches its end.
      double moved = static_cast<double>(action.f32) * static_cast<double>(r);
      // NaN would slip past both clamps below, and casting it to an integer is undefined, so it
      // becomes a scroll by no rows.
      if (std::isnan(moved)) return by_rows(0);
      // The clamps keep the value inside the int64_t range before the cast. With 25 rows, a
      // fraction of 0.5 gives 12.5 and scrolls 12 rows; -0.5 scrolls -12.
      if (moved > 1e15) moved = 1e15;
      if (moved < -1e15) moved = -1e15;
      return by_rows(static_cast<int64_t>(moved));
    }
    case BindingActionKind::scroll_page_lines:
      return by_rows(action.i16);
    // An empty result means "not a scroll", upon which the dispatcher goes on to try the host's
    // actions.
    default:
      return std::nullopt;
  }
}

void surface_action_scroll_viewport(Surface& surface, ScreenScroll request) {
  surface_queue_io(surface, termio::termio_message(termio::TermioMessageTag::scroll_viewport, request),
                   SurfaceLock::unlocked);
}

void surface_action_jump_to_prompt(Surface& surface, int64_t prompts) {
  surface_queue_io(surface, termio::termio_message(termio::TermioMessageTag::prompt_jump, prompts),
                   SurfaceLock::unlocked);
}

bool surface_action_scroll_to_selection(Surface& surface) {
  futex_mutex_lock(&surface.mutex);
  terminal::Screen& screen = *surface.terminal->active;
  bool selected = screen.selection.has_value();
  if (selected) {
    terminal::Pin top_left = terminal::selection_top_left(*screen.selection, screen);
    top_left.x = 0;  // the viewport starts at a row
    screen.images.revision += 1;
    terminal::page_list_scroll(screen.pages, {.kind = terminal::ScrollKind::pin, .pin = top_left});
    surface_wake_renderer(surface);
  }
  futex_mutex_unlock(&surface.mutex);
  return selected;
}

void surface_action_scroll_to_row(Surface& surface, uint64_t row) {
  futex_mutex_lock(&surface.mutex);
  terminal::viewport_scroll(*surface.terminal->active, {.tag = ScreenScrollTag::row, .value = row});
  surface_wake_renderer(surface);
  futex_mutex_unlock(&surface.mutex);
}

}  // namespace plinket::runtime
