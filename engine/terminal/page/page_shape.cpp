#include "engine/terminal/page/page_shape.h"

#include <algorithm>
#include <optional>

#include "engine/terminal/page/cell_bits.h"

namespace plinket::terminal {

namespace {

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

PageShape page_shape(const Page& page, std::optional<uint16_t> plain_within) {
  const uint16_t rows = page.size.rows;
  const PageShape unknown{page.size.cols, false};
  if (page.stale_rows) return unknown;
  if (plain_within) {
    // The row words alone turn most pages away without a cell read.
    for (uint16_t y = 0; y < rows; ++y) {
      const Row& row = page_row(page, y);
      if (row.wrap || row.wrap_continuation) return unknown;
    }
  }
  PageShape shape{0, rows > 0};
  const uint32_t row_bytes = uint32_t{page.size.cols} * sizeof(Cell);
  for (uint16_t y = 0; y < rows; ++y) {
    const Row& row = page_row(page, y);
    // Bound by reading the cells, as a reflow is: the rows a few ahead are
    // asked for while this one is read back to front.
    if (y + 4u < rows) {
      const Row& ahead = page_row(page, y + 4u);
      if (ahead.cells + size_t{row_bytes} <= page.memory.size()) {
        const auto* at = reinterpret_cast<const char*>(page.memory.data() + ahead.cells);
        for (uint32_t b = 0; b < row_bytes; b += 64) __builtin_prefetch(at + b);
      }
    }
    // The compressor takes any block; one that is not a page has no shape.
    if (row.cells % alignof(Cell) != 0 || row.cells + size_t{page.size.cols} * sizeof(Cell) > page.memory.size()) {
      return unknown;
    }
    const Cell* cells = row_cells(page, row);
    const auto* words = reinterpret_cast<const uint64_t*>(cells);
    const uint32_t end = cells_nonzero_end(cells, page.size.cols);
    shape.extent = std::max<uint16_t>(shape.extent, static_cast<uint16_t>(end));
    if (!shape.plain) continue;
    if (row.wrap || row.wrap_continuation) {
      shape.plain = false;
    } else if (end == 0) {
      // A reflow owes the rows below the last one written, so blank rows
      // at a page's end would come out differently.
      shape.plain = y + 1u < rows || row.semantic_prompt != SemanticPrompt::none;
    } else {
      // Styled blank cells past a row's text are not copied by a reflow.
      shape.plain = (words[end - 1] & kCellNonEmptyBits) != 0 && !has_spacer_head(cells, end);
    }
    if (plain_within && (!shape.plain || shape.extent > *plain_within)) return unknown;
  }
  return shape;
}

}  // namespace plinket::terminal
