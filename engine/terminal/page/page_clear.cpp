#include "engine/terminal/page/page_clear.h"

#include "engine/terminal/page/cell_bits.h"
#include "engine/terminal/page/grapheme.h"
#include "engine/terminal/page/hyperlink.h"
#include "engine/terminal/page/style_set.h"

namespace plinket::terminal {

namespace {

template <typename Predicate>
bool row_has(const Page& page, const Row& row, Predicate predicate) {
  const Cell* cells = row_cells(page, row);
  for (uint32_t x = 0; x < page.size.cols; ++x) {
    if (predicate(cells[x])) return true;
  }
  return false;
}

// The bits of a cell that reference something to release: the grapheme
// tag's low bit (set in one background tag too), the hyperlink bit, the style.
constexpr uint64_t kReferenceBits = kCellGraphemeTag | kCellHyperlinkBit | kCellStyleBits;
static_assert((kCellGraphemeTag & (kCellGraphemeTag - 1)) == 0);

}  // namespace

void page_clear_cells(Page& page, Row& row, uint32_t x, uint32_t count, bool whole_row) {
  Cell* cells = row_cells(page, row) + x;
  bool had_style = false;
  uint16_t run_style = 0;
  uint64_t run_length = 0;
  // Most runs a resize or an erase clears reference nothing: one look at
  // all their bits, and the cells need no walk.
  if ((cell_bits_any(cells, count) & kReferenceBits) == 0) count = 0;
  for (uint32_t i = 0; i < count; ++i) {
    Cell& cell = cells[i];
    if (cell.content_tag == ContentTag::codepoint_grapheme) page_grapheme_remove(page, cell);
    if (cell.hyperlink) page_clear_hyperlink(page, cell);
    uint16_t style = static_cast<uint16_t>(cell.style_id);
    if (style == run_style) {
      ++run_length;
      continue;
    }
    page_style_release(page, run_style, run_length);
    run_style = style;
    run_length = 1;
    if (style != 0) had_style = true;
  }
  page_style_release(page, run_style, run_length);

  if (whole_row) {
    row.grapheme = 0;
    row.hyperlink = 0;
    row.styled = 0;
    return;
  }
  if (row.grapheme &&
      !row_has(page, row, [](Cell c) { return c.content_tag == ContentTag::codepoint_grapheme; })) {
    row.grapheme = 0;
  }
  if (row.hyperlink && !row_has(page, row, [](Cell c) { return c.hyperlink != 0; })) row.hyperlink = 0;
  // Released cells keep their style ids until the caller zeroes them, so a
  // run that held styles keeps the hint rather than rescanning.
  if (row.styled && !had_style && !row_has(page, row, [](Cell c) { return c.style_id != 0; })) {
    row.styled = 0;
  }
}

}  // namespace plinket::terminal
