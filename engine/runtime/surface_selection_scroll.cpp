/*
 * Performs one timer tick of a drag selection under the terminal mutex: it checks that the click
 * still holds, moves the viewport one row, then extends the selection.
 */
#include "engine/runtime/surface_selection_scroll.h"

#include "engine/runtime/runtime_log.h"
#include "engine/runtime/surface.h"
#include "engine/runtime/surface_mailbox.h"
#include "engine/runtime/surface_mouse_cell.h"
#include "engine/runtime/surface_mouse_pos.h"
#include "engine/terminal/page/page_list.h"
#include "engine/terminal/page/page_list_viewport.h"
#include "engine/terminal/screen/screen.h"
#include "engine/terminal/terminal.h"

namespace plinket::runtime {

namespace {

termio::TermioMessage stop_message() {
  return termio::termio_message(termio::TermioMessageTag::selection_scroll, false);
}

}  // namespace

void surface_selection_scroll_step(Surface& surface) {
  SurfaceMouse& mouse = surface.mouse;
  futex_mutex_lock(&surface.mutex);
  terminal::Terminal& terminal = *surface.terminal;
  // With no left click held there is nothing to extend, so a late tick leaves the viewport alone.
  if (mouse.left_click_count == 0) {
    futex_mutex_unlock(&surface.mutex);
    return;
  }
  if (!surface_mouse_click_valid(mouse, terminal)) {
    surface_mouse_reset_click(mouse, terminal, mouse.moved);
    surface_queue_io(surface, stop_message(), SurfaceLock::locked);
    futex_mutex_unlock(&surface.mutex);
    return;
  }
  // Any direction other than up scrolls down, so a tick needs a real drag direction.
  const int64_t delta = mouse.drag_direction == DragDirection::up ? -1 : 1;
  terminal::viewport_scroll(*terminal.active, terminal::ScreenScroll{terminal::ScreenScrollTag::delta_row,
                                                                     static_cast<uint64_t>(delta)});
  // Runs after the scroll so that the selection reaches the row now under the pointer. An error is
  // only logged, and the renderer is still woken because the viewport has moved.
  if (auto dragged = surface_mouse_drag_locked(surface); !dragged)
    runtime_log(RuntimeLog::cursor_pos, dragged.error());
  surface_wake_renderer(surface);
  futex_mutex_unlock(&surface.mutex);
}

}  // namespace plinket::runtime
