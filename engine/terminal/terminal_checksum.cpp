/*
 * Sums the cells of a requested rectangle into a 16-bit checksum. terminal_rect_checksum turns the
 * 1-based request into clamped grid bounds, pins the first row in the active area and walks the
 * page chunks downward, passing each cell to checksum_cell. That function maps the cell to a
 * number, mixes in its attributes and adds it to the one ChecksumWalk carried through the whole
 * rectangle. The terminal's option bits decide which cells count, what they are worth and whether
 * the total is negated.
 */
#include "engine/terminal/terminal_checksum.h"

#include <algorithm>

#include "engine/terminal/page/grapheme.h"
#include "engine/terminal/page/page_list_iterator.h"
#include "engine/terminal/page/page_node.h"
#include "engine/terminal/page/page_list.h"
#include "engine/terminal/page/style_set.h"
#include "engine/terminal/stream_action.h"
#include "engine/terminal/terminal.h"

namespace plinket::terminal {

namespace {

// XTCHECKSUM option bits.
constexpr uint8_t kChecksumPositive = 1;
constexpr uint8_t kChecksumNoAttributes = 2;
constexpr uint8_t kChecksumBlanksAndGraphemes = 4;
constexpr uint8_t kChecksumEmptyAsBlank = 8;
constexpr uint8_t kChecksumWholeCodepoints = 16;

struct ChecksumWalk {
  uint32_t sum = 0;
  bool first = true;
};

// The 8-bit character value of a cell's first codepoint.
uint32_t checksum_codepoint_value(uint32_t v) {
  // 'A' (0x41) stays 0x41 and 0xC1 folds onto it; 0xA0, C0 controls and codepoints above 0xFF
  // become 27.
  if (v == 0x7F || v == 0xFF) return 0;
  if ((v >= 0x20 && v <= 0x7E) || (v >= 0x80 && v <= 0x9F) || (v >= 0xA1 && v <= 0xFE)) return v & 0x7F;
  return 27;
}

void checksum_cell(ChecksumWalk& walk, const Page& page, const Cell& cell, uint8_t options) {
  uint32_t value = 0;
  if (cell.wide == Wide::spacer_tail) {
    if ((options & kChecksumWholeCodepoints) != 0) return;
    value = 27;
  } else if (!cell.has_codepoint() || cell.codepoint() == 0) {
    // Without either option an empty cell returns before `first` is cleared, so it does not use up
    // the first-cell exemption.
    if ((options & (kChecksumBlanksAndGraphemes | kChecksumEmptyAsBlank)) == 0) return;
    value = 32;
  } else if ((options & kChecksumWholeCodepoints) != 0) {
    value = cell.codepoint();
  } else {
    value = checksum_codepoint_value(cell.codepoint());
  }

  static const Style kPlain{};
  const Style& style = cell.style_id != 0 ? page_style(page, cell.style_id) : kPlain;
  if ((options & kChecksumNoAttributes) == 0) {
    if (cell.protected_ != 0) value |= 4;
    if (style.flags.invisible != 0) value |= 8;
    if (style.flags.underline != Underline::none) value |= 16;
    if (style.flags.inverse != 0) value += 32;
    if (style.flags.blink != 0) value += 64;
    if (style.flags.bold != 0) value += 128;
  }

  if ((options & kChecksumBlanksAndGraphemes) != 0) {
    walk.sum += value;
    if ((options & kChecksumWholeCodepoints) == 0 && cell.content_tag == ContentTag::codepoint_grapheme) {
      if (auto extra = page_grapheme_lookup(page, cell)) {
        for (uint32_t cp : *extra) walk.sum += cp & 0xFFFF;
      }
    }
    return;
  }
  // After the first counted cell, plain blanks drop out.
  bool plain = style.flags.italic == 0 && style.flags.faint == 0 && style.flags.strikethrough == 0 &&
               style.flags.underline != Underline::double_;
  // Counted attributes are already in the value: an inverse space is 64, not 32, and stays.
  // `plain` keeps blanks whose italic, faint or strikethrough never changes the value.
  if (!((value & 0xFFFF) == 32 && !walk.first && plain)) walk.sum += value;
  walk.first = false;
}

}  // namespace

uint16_t terminal_rect_checksum(const Terminal& terminal, const ChecksumRequest& request) {
  const uint32_t rows = terminal.rows;
  const uint32_t cols = terminal.cols;
  if (rows == 0 || cols == 0) return 0;
  uint32_t row_offset = 0;
  uint32_t col_offset = 0;
  if (modes_get(terminal.modes, Mode::origin)) {
    row_offset = terminal.scroll_region.top;
    col_offset = terminal.scroll_region.left;
  }
  // A zero or absent edge means the first or last one. With the region's top at 4 in origin mode,
  // a requested top of 0 gives 1 + 4 = row 5, 1-based.
  uint32_t top = std::min<uint32_t>(std::max<uint32_t>(request.top, 1) + row_offset, rows);
  uint32_t left = std::min<uint32_t>(std::max<uint32_t>(request.left, 1) + col_offset, cols);
  uint32_t bottom = std::min<uint32_t>((request.bottom != 0 ? request.bottom : rows) + row_offset, 65535);
  uint32_t right = std::min<uint32_t>((request.right != 0 ? request.right : cols) + col_offset, 65535);
  if (bottom < top || right < left) return 0;
  bottom = std::min(bottom, rows);
  right = std::min(right, cols);

  const uint8_t options = terminal.flags.checksum_flags;
  const PageList& pages = terminal.active->pages;
  std::optional<Pin> start = page_list_pin(pages, Point{0, top - 1, PointTag::active});
  if (!start) return 0;
  ChecksumWalk walk;
  const ChunkLimit rows_asked{.kind = ChunkLimitKind::count, .count = bottom - top + 1};
  PageChunkIterator chunks = page_chunk_iterator(*start, Direction::down, rows_asked);
  while (std::optional<PageChunk> chunk = page_list_page_iterator_next(chunks)) {
    const Page& page = page_node_page(*chunk->node);
    // Pages carry their own width, so the right edge is clipped per page to keep cells[x] inside
    // the row.
    uint32_t end_col = std::min<uint32_t>(right, page.size.cols);
    for (uint32_t y = chunk->start; y < chunk->end; ++y) {
      const Cell* cells = row_cells(page, page_row(page, y));
      for (uint32_t x = left - 1; x < end_col; ++x) checksum_cell(walk, page, cells[x], options);
      // Without the blanks option the exemption ends with the first row, even if no cell there
      // counted; with it, `first` is not read.
      walk.first = (options & kChecksumBlanksAndGraphemes) != 0;
    }
  }
  // Unsigned negation wraps: a sum of 65 is returned as 0xFFBF.
  uint32_t result = (options & kChecksumPositive) != 0 ? walk.sum : 0u - walk.sum;
  return static_cast<uint16_t>(result & 0xFFFF);
}

}  // namespace plinket::terminal
