/*
 * Paints the cursor's row, mends wide characters that the margins cut, and carries pins across
 * changes to the rows. The pin list is used in two steps: screen_pin_restore_list_add records
 * active-area points before the rows change, and screen_restore_pins_from_points resolves them
 * afterwards and frees the array. The margin repair must run before cells are shifted, while both
 * halves of a wide character are still side by side.
 */
#include "engine/terminal/screen/screen_cells.h"

#include <bit>

#include "engine/terminal/page/grapheme.h"
#include "engine/terminal/page/point.h"
#include "engine/terminal/screen/screen.h"
#include "engine/terminal/screen/screen_clear.h"
#include "engine/terminal/terminal.h"

namespace plinket::terminal {

namespace {

// Clears the flag once no cell in the row is tagged as a grapheme, and never sets it. A cell's own
// grapheme must be removed first, or its tag would keep the flag.
void update_grapheme_flag(Page& page, Row& row) {
  const Cell* cells = row_cells(page, row);
  for (uint32_t x = 0; x < page.size.cols; ++x) {
    if (cells[x].content_tag == ContentTag::codepoint_grapheme) return;
  }
  row.grapheme = 0;
}

// A wide character cut in two: the head keeps its style but loses its text.
void blank_wide_head(Page& page, Row& row, Cell& head) {
  // The page's grapheme entry is removed before the content is zeroed, so that no entry is left
  // behind for a blank cell.
  if (head.content_tag == ContentTag::codepoint_grapheme) {
    page_grapheme_remove(page, head);
    update_grapheme_flag(page, row);
  }
  head.content = 0;
  head.wide = Wide::narrow;
}

}  // namespace

void screen_fill_row_background(Screen& screen) {
  // An all-zero blank means the cursor has no background to paint, and the row keeps its text.
  if (std::bit_cast<uint64_t>(screen_blank_cell(screen)) == 0) return;
  Page& page = page_node_page(*screen_cursor_node(screen));
  Row& row = page_row(page, screen.cursor.page_pin->y);
  screen_clear_cells(screen, page, row, 0, page.size.cols);
}

void row_clear_split_wide_at_margins(const Terminal& terminal, Page& page, Row& row) {
  uint32_t left = terminal.scroll_region.left;
  uint32_t right = terminal.scroll_region.right;
  uint32_t cols = terminal.cols;
  Cell* cells = row_cells(page, row);

  Cell& last = cells[cols - 1];
  // In a 10-column row, margins 0-8, 1-5, 1-9 and 2-9 clear the mark, while 0-9 and 2-8 keep it.
  if (last.wide == Wide::spacer_head &&
      ((left == 0 && right < cols - 1) || left == 1 || (left > 1 && right == cols - 1))) {
    last.wide = Wide::narrow;
  }
  // A spacer tail never sits in column 0.
  if (left > 0 && cells[left].wide == Wide::spacer_tail) {
    // With left at 3, a tail in column 3 has its head in column 2, outside the margins; both
    // become narrow.
    blank_wide_head(page, row, cells[left - 1]);
    cells[left].wide = Wide::narrow;
  }
  // With right at 5, the head in column 5 has its tail in column 6, outside the margins. When
  // right is the last column there is no cell after it to touch.
  if (cells[right].wide == Wide::wide) {
    blank_wide_head(page, row, cells[right]);
    if (right + 1 < cols) cells[right + 1].wide = Wide::narrow;
  }
}

Result<void> screen_pin_restore_list_add(PinRestoreList& list, Pin* pin) {
  std::optional<Point> point = page_list_point_from_pin(list.screen->pages, PointTag::active, *pin);
  // Success, although nothing was recorded: such a pin is not touched by the restore.
  if (!point) return {};
  if (list.count == list.capacity) {
    const Allocator& allocator = list.screen->allocator;
    // Capacity runs 8, 16, 32 and so on; the first call grows from a null pointer and size 0.
    uint32_t capacity = list.capacity == 0 ? 8 : list.capacity * 2;
    void* grown = allocator.realloc(list.entries, sizeof(PinRestoreEntry) * list.capacity, alignof(PinRestoreEntry),
                                    sizeof(PinRestoreEntry) * capacity);
    // The list's fields are still unchanged here, so the entries recorded earlier can be restored
    // and freed.
    if (grown == nullptr) return fail(Error::OutOfMemory);
    list.entries = static_cast<PinRestoreEntry*>(grown);
    list.capacity = capacity;
  }
  list.entries[list.count++] = PinRestoreEntry{pin, point->y, point->x};
  return {};
}

void screen_restore_pins_from_points(PinRestoreList& list) {
  for (uint32_t i = 0; i < list.count; ++i) {
    const PinRestoreEntry& entry = list.entries[i];
    // A point that no longer resolves leaves its pin as it stands.
    if (std::optional<Pin> pin = page_list_pin(list.screen->pages, Point{entry.x, entry.y, PointTag::active})) {
      *entry.pin = *pin;
    }
  }
  if (list.entries != nullptr) {
    // Freed by capacity, not count, since that is the size allocated.
    list.screen->allocator.free(list.entries, sizeof(PinRestoreEntry) * list.capacity, alignof(PinRestoreEntry));
  }
  // Emptied, the list can be filled again for the same screen, and a second restore does nothing.
  list.entries = nullptr;
  list.count = 0;
  list.capacity = 0;
}

}  // namespace plinket::terminal
