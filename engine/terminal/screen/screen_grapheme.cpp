/*
 * Attaches codepoints to a cell of the cursor's row and, when the page refuses, grows its grapheme
 * storage once and tries again. Growth replaces the page, so both functions remember the cell as a
 * distance from the cursor's cell and find it again through the cursor's refreshed pointers.
 */
#include "engine/terminal/screen/screen_grapheme.h"

#include "engine/base/log.h"
#include "engine/terminal/page/grapheme.h"
#include "engine/terminal/page/page_list.h"
#include "engine/terminal/page/page_node.h"
#include "engine/terminal/screen/screen.h"
#include "engine/terminal/screen/screen_cursor.h"

namespace plinket::terminal {
namespace {

Page& cursor_page(Screen& screen) { return page_node_page(*screen_cursor_node(screen)); }

}  // namespace

Result<void> screen_append_grapheme(Screen& screen, Cell& cell, uint32_t codepoint) {
  // Must be taken before the growth, which leaves `cell`, `page` and `row` referring to the old
  // page. With the cursor in column 10 and the cell in column 9 it is -1.
  const ptrdiff_t offset = &cell - screen.cursor.page_cell;
  Page& page = cursor_page(screen);
  Row& row = *screen.cursor.page_row;
  if (page_append_grapheme(page, row, cell, codepoint)) return {};
  Result<PageNode*> grown = screen_increase_capacity(screen, screen_cursor_node(screen), CapacityField::grapheme_bytes);
  if (grown) {
    Cell& moved = *(screen.cursor.page_cell + offset);
    if (page_append_grapheme(cursor_page(screen), *screen.cursor.page_row, moved, codepoint)) return {};
  }
  log_error("screen", "grapheme append failed after capacity increase");
  return fail(Error::OutOfMemory);
}

Result<void> screen_set_grapheme(Screen& screen, Cell& cell, std::span<const uint32_t> codepoints) {
  // Codepoints past the limit are dropped silently and the leading ones are kept.
  if (codepoints.size() > kMaxGraphemeCodepoints) codepoints = codepoints.first(kMaxGraphemeCodepoints);
  const ptrdiff_t offset = &cell - screen.cursor.page_cell;
  if (page_set_grapheme(cursor_page(screen), *screen.cursor.page_row, cell, codepoints)) return {};
  Result<PageNode*> grown = page_list_increase_capacity(screen.pages, screen_cursor_node(screen),
                                                        CapacityField::grapheme_bytes);
  Error error = Error::GraphemeAllocOutOfMemory;
  if (grown) {
    // The list-level growth knows nothing of the cursor, so its pointers have to be refreshed
    // before page_cell is read below.
    screen_cursor_page_replaced(screen);
    Cell& moved = *(screen.cursor.page_cell + offset);
    Result<void> again = page_set_grapheme(cursor_page(screen), *screen.cursor.page_row, moved, codepoints);
    if (again) return {};
    error = again.error();
  }
  log_error("screen", "grapheme set failed after capacity increase err={}", error_name(error));
  // Callers see OutOfMemory whichever step failed; the finer error goes to the log alone.
  return fail(Error::OutOfMemory);
}

}  // namespace plinket::terminal
