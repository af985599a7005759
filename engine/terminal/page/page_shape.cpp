#include "engine/terminal/page/page_shape.h"

#include <algorithm>

#include "engine/terminal/page/cell_bits.h"

namespace plinket::terminal {

namespace {

// One past the row's last cell that is not all zero.
uint32_t used_end(const uint64_t* words, uint32_t cols) {
  uint32_t end = cols;
  while (end >= 4 && (words[end - 1] | words[end - 2] | words[end - 3] | words[end - 4]) == 0) end -= 4;
  while (end > 0 && words[end - 1] == 0) --end;
  return end;
}

bool has_spacer_head(const Cell* cells, uint32_t count) {
  const auto* words = reinterpret_cast<const uint64_t*>(cells);
  uint64_t bits = 0;
  for (uint32_t x = 0; x < count; ++x) bits |= words[x];
  if ((bits & kCellWideBits) == 0) return false;
  for (uint32_t x = 0; x < count; ++x) {
    if (cells[x].wide == Wide::spacer_head) return true;
  }
  return false;
}

}  // namespace

PageShape page_shape(const Page& page) {
  const uint16_t rows = page.size.rows;
  if (rows == 0 || page.stale_rows) return {};
  uint32_t extent = 0;
  for (uint16_t y = 0; y < rows; ++y) {
    const Row& row = page_row(page, y);
    if (row.wrap || row.wrap_continuation) return {};
    const Cell* cells = row_cells(page, row);
    const auto* words = reinterpret_cast<const uint64_t*>(cells);
    const uint32_t end = used_end(words, page.size.cols);
    if (end == 0) {
      // A reflow owes the rows below the last one written, so blank rows
      // at a page's end would come out differently.
      if (y + 1u == rows && row.semantic_prompt == SemanticPrompt::none) return {};
      continue;
    }
    // Styled blank cells past a row's text are not copied by a reflow.
    if ((words[end - 1] & kCellNonEmptyBits) == 0) return {};
    if (has_spacer_head(cells, end)) return {};
    extent = std::max(extent, end);
  }
  return {static_cast<uint16_t>(extent), true};
}

}  // namespace plinket::terminal
