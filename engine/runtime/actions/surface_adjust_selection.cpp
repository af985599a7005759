/*
 * Moves the end of the active screen's selection by one keyboard step while its start stays put.
 * The new end is computed first without changing the screen; then the selection is replaced, the
 * viewport follows if the end lies outside it, and the renderer is woken, all under one hold of
 * the terminal mutex. A step with nowhere to go falls back to a nearby position instead of
 * failing.
 */
#include "engine/runtime/actions/surface_adjust_selection.h"

#include <bit>

#include "engine/runtime/surface.h"
#include "engine/runtime/surface_mailbox.h"
#include "engine/runtime/surface_set_selection.h"
#include "engine/terminal/page/page_list.h"
#include "engine/terminal/page/page_list_iterator.h"
#include "engine/terminal/page/page_node.h"
#include "engine/terminal/screen/screen.h"
#include "engine/terminal/screen/selection_order.h"

namespace plinket::runtime {

namespace {

using input::SelectionAdjustment;
using terminal::Pin;

// A space stored as codepoint 32 counts as text; a cell with no codepoint or with codepoint 0 does
// not.
bool has_text(const Pin& pin) {
  const terminal::Cell& cell = terminal::page_cell(terminal::page_node_page(*pin.node), pin.y, pin.x);
  return cell.has_codepoint() && cell.codepoint() != 0;
}

// The nearest cell with text past `from` in reading order (down) or
// against it (up).
std::optional<Pin> next_text_cell(Pin from, terminal::Direction direction) {
  terminal::CellIterator cells = terminal::cell_iterator(from, direction, std::nullopt);
  while (std::optional<Pin> pin = terminal::cell_iterator_next(cells)) {
    // The starting cell is skipped, otherwise the end could stay where it is for good.
    if (*pin != from && has_text(*pin)) return pin;
  }
  return std::nullopt;
}

// The width comes from the pin's own page. Zero columns yield 0, since 0 - 1 would turn into
// 65535.
uint16_t last_column(const Pin& pin) {
  uint16_t cols = terminal::page_node_cols(*pin.node);
  return cols > 0 ? static_cast<uint16_t>(cols - 1) : 0;
}

// The column is clamped to the page the pin is on: column 30 on a page of 20 columns becomes 19.
Pin with_column(Pin pin, uint16_t x) {
  pin.x = x < last_column(pin) ? x : last_column(pin);
  return pin;
}

// The first row below whose cell in this column holds text; the end of
// the line when none does.
Pin down_to_text(Pin end) {
  terminal::RowIterator rows = terminal::row_iterator(end, terminal::Direction::down, std::nullopt);
  (void)terminal::row_iterator_next(rows);  // the end's own row
  while (std::optional<Pin> row = terminal::row_iterator_next(rows)) {
    Pin cell = with_column(*row, end.x);
    if (has_text(cell)) return cell;
  }
  return with_column(end, last_column(end));
}

Pin screen_home(const terminal::Screen& screen) {
  return terminal::page_list_get_top_left(screen.pages, terminal::PointTag::screen);
}

Pin screen_end(const terminal::Screen& screen, Pin fallback) {
  return terminal::page_list_get_bottom_right(screen.pages, terminal::PointTag::screen).value_or(fallback);
}

// The viewport moves by as many rows as put the end on its first or last
// row.
void scroll_to_show(terminal::Screen& screen, Pin end) {
  terminal::PageList& pages = screen.pages;
  // An end that has a point in the viewport is already visible, so nothing moves.
  if (terminal::page_list_point_from_pin(pages, terminal::PointTag::viewport, end)) return;
  std::optional<terminal::Point> at =
      terminal::page_list_point_from_pin(pages, terminal::PointTag::screen, end);
  std::optional<terminal::Point> top = terminal::page_list_point_from_pin(
      pages, terminal::PointTag::screen,
      terminal::page_list_get_top_left(pages, terminal::PointTag::viewport));
  if (!at || !top) return;
  int64_t delta = static_cast<int64_t>(at->y) - static_cast<int64_t>(top->y);
  // An end above the view has a negative delta, which puts it on the first row. Below the view the
  // other rows are taken off so that it lands on the last: with 5 rows, the top at 8 and the end
  // at 14, 6 becomes 2 and rows 10 to 14 show.
  if (delta > 0) delta -= static_cast<int64_t>(pages.rows) - 1;
  terminal::viewport_scroll(
      screen, {.tag = terminal::ScreenScrollTag::delta_row, .value = std::bit_cast<uint64_t>(delta)});
}

}  // namespace

Pin selection_adjusted_end(const terminal::Screen& screen, Pin end, SelectionAdjustment adjustment) {
  const uint16_t page_rows = screen.pages.rows;
  switch (adjustment) {
    case SelectionAdjustment::left:
      // Without further text in that direction the end stays where it is.
      return next_text_cell(end, terminal::Direction::up).value_or(end);
    case SelectionAdjustment::right:
      return next_text_cell(end, terminal::Direction::down).value_or(end);
    case SelectionAdjustment::up: {
      terminal::PinMove moved = terminal::pin_up_overflow(end, 1);
      return moved.kind == terminal::PinMoveKind::overflow ? with_column(end, 0) : moved.pin;
    }
    case SelectionAdjustment::down:
      return down_to_text(end);
    case SelectionAdjustment::page_up: {
      // A page is moved whole or not at all: with fewer rows above than a page has, the end goes
      // to the screen's first cell and loses its column.
      terminal::PinMove moved = terminal::pin_up_overflow(end, page_rows);
      return moved.kind == terminal::PinMoveKind::overflow ? screen_home(screen) : moved.pin;
    }
    case SelectionAdjustment::page_down: {
      terminal::PinMove moved = terminal::pin_down_overflow(end, page_rows);
      return moved.kind == terminal::PinMoveKind::overflow ? screen_end(screen, end) : moved.pin;
    }
    case SelectionAdjustment::home:
      return screen_home(screen);
    case SelectionAdjustment::end:
      return screen_end(screen, end);
    case SelectionAdjustment::beginning_of_line:
      return with_column(end, 0);
    case SelectionAdjustment::end_of_line:
      return with_column(end, last_column(end));
  }
  return end;
}

Result<bool> surface_action_adjust_selection(Surface& surface, SelectionAdjustment adjustment) {
  futex_mutex_lock(&surface.mutex);
  terminal::Screen& screen = *surface.terminal->active;
  if (!screen.selection) {
    futex_mutex_unlock(&surface.mutex);
    return false;
  }
  const terminal::Selection& current = *screen.selection;
  // Start and end are copied out before the setter runs, because `current` refers to the very
  // selection that it replaces.
  Pin start = terminal::selection_start(current);
  Pin end = selection_adjusted_end(screen, terminal::selection_end(current), adjustment);
  if (auto set = surface_set_selection(surface, terminal::selection_untracked(start, end, current.rectangle));
      !set) {
    // Nothing releases the mutex automatically, so each return path has to unlock it.
    futex_mutex_unlock(&surface.mutex);
    return fail(set.error());
  }
  scroll_to_show(screen, end);
  surface_wake_renderer(surface);
  futex_mutex_unlock(&surface.mutex);
  return true;
}

}  // namespace plinket::runtime
