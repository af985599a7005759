/*
 * Turns pointer positions into cells and cells into pins, and ties the recorded left click to the
 * screen it was made on. A position goes through surface_mouse_cell and then surface_mouse_pin,
 * which reads the active screen's pages. The click is a tracked pin plus a screen key and
 * generation, and these are compared with the terminal's before the pin is used. A click can be
 * invalid while its pin is still tracked, so checking it and releasing it are separate steps.
 */
#include "engine/runtime/surface_mouse_cell.h"

#include "engine/runtime/surface_coordinate.h"
#include "engine/runtime/surface_mailbox.h"
#include "engine/terminal/page/page_list.h"
#include "engine/terminal/screen/screen.h"
#include "engine/terminal/terminal.h"

namespace plinket::runtime {

ViewportCell surface_mouse_cell(const SurfaceSize& size, double x, double y) {
  SurfaceCoordinate grid = coordinate_convert(surface_coordinate_surface(x, y), CoordinateSpace::grid, size);
  return ViewportCell{grid.column, grid.row};
}

std::optional<terminal::Pin> surface_mouse_pin(const terminal::Terminal& terminal, ViewportCell cell) {
  return terminal::page_list_pin(terminal.active->pages,
                                 {.x = cell.x, .y = cell.y, .tag = terminal::PointTag::viewport});
}

// Rows decide first and columns break a tie: x 5, y 2 comes before x 0, y 3. Equal pins give
// false, and so does a pin that has no point, so false does not prove that `b` comes first.
bool surface_mouse_pin_before(const terminal::Terminal& terminal, terminal::Pin a, terminal::Pin b) {
  const terminal::PageList& pages = terminal.active->pages;
  std::optional<terminal::Point> pa =
      terminal::page_list_point_from_pin(pages, terminal::PointTag::screen, a);
  std::optional<terminal::Point> pb =
      terminal::page_list_point_from_pin(pages, terminal::PointTag::screen, b);
  if (!pa || !pb) return false;
  return pa->y < pb->y || (pa->y == pb->y && pa->x < pb->x);
}

uint64_t surface_mouse_screen_generation(const terminal::Terminal& terminal) {
  return terminal.active_key == terminal::ScreenKey::primary ? terminal.screen_generation.primary
                                                             : terminal.screen_generation.alternate;
}

// The null test comes first because the next one reads through the pin. The generation catches a
// screen replaced under the same key.
bool surface_mouse_click_valid(const SurfaceMouse& mouse, const terminal::Terminal& terminal) {
  return mouse.left_click_pin != nullptr && !mouse.left_click_pin->garbage &&
         mouse.left_click_screen == static_cast<uint8_t>(terminal.active_key) &&
         mouse.left_click_generation == surface_mouse_screen_generation(terminal);
}

// Works on the screen the click was made on, not the active one: a click on the primary screen is
// invalid while the alternate is shown, yet its pin is still tracked in the primary's pages.
void surface_mouse_reset_click(SurfaceMouse& mouse, terminal::Terminal& terminal, bool moved) {
  if (mouse.left_click_pin != nullptr) {
    // A pin of a screen since destroyed went with its page list.
    const bool primary = mouse.left_click_screen == static_cast<uint8_t>(terminal::ScreenKey::primary);
    terminal::Screen* screen = primary ? terminal.screens.primary : terminal.screens.alternate;
    const uint64_t generation =
        primary ? terminal.screen_generation.primary : terminal.screen_generation.alternate;
    if (screen != nullptr && generation == mouse.left_click_generation) {
      terminal::page_list_untrack_pin(screen->pages, mouse.left_click_pin);
    }
    mouse.left_click_pin = nullptr;
  }
  mouse.left_click_time_ns.reset();
  mouse.left_click_count = 0;
  mouse.granularity = ClickGranularity::cell;
  mouse.moved = moved;
  mouse.drag_direction = DragDirection::none;
}

void surface_mouse_stop_selection_scroll(Surface& surface) {
  if (!surface.selection_scroll_active) return;
  // This only queues the request; selection_scroll_active is not changed here.
  surface_queue_io(surface, termio::termio_message(termio::TermioMessageTag::selection_scroll, false),
                   SurfaceLock::locked);
}

}  // namespace plinket::runtime
