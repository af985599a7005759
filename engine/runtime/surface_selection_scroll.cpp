#include "engine/runtime/surface_selection_scroll.h"

#include "engine/runtime/surface.h"
#include "engine/runtime/runtime_log.h"
#include "engine/runtime/surface_mailbox.h"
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
  if (mouse.left_click_count == 0) {
    futex_mutex_unlock(&surface.mutex);
    return;
  }
  if (mouse.left_click_pin == nullptr || mouse.left_click_screen != static_cast<uint8_t>(terminal.active_key) ||
      mouse.left_click_pin->garbage) {
    if (mouse.left_click_pin != nullptr) {
      terminal::Screen* screen = mouse.left_click_screen == 0 ? terminal.screens.primary : terminal.screens.alternate;
      if (screen != nullptr) terminal::page_list_untrack_pin(screen->pages, mouse.left_click_pin);
    }
    mouse.left_click_pin = nullptr;
    mouse.left_click_count = 0;
    mouse.drag_direction = DragDirection::none;
    surface_queue_io(surface, stop_message(), SurfaceLock::locked);
    futex_mutex_unlock(&surface.mutex);
    return;
  }
  const int64_t delta = mouse.drag_direction == DragDirection::up ? -1 : 1;
  terminal::viewport_scroll(*terminal.active,
                            terminal::ScreenScroll{terminal::ScreenScrollTag::delta_row, static_cast<uint64_t>(delta)});
  if (auto dragged = surface_mouse_drag_locked(surface); !dragged) runtime_log(RuntimeLog::cursor_pos, dragged.error());
  surface_wake_renderer(surface);
  futex_mutex_unlock(&surface.mutex);
}

}  // namespace plinket::runtime
