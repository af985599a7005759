/*
 * Lays a text out as rows and paints them into a surface from the frame's arena. Drawing first
 * cuts the whole text into rows with their widths, then sizes the surface from the widest row and
 * the row count, and last writes cells row by row. Rows and cells are views into the block's own
 * text or ellipsis, so no characters are copied. Measuring, breaking and painting all use the same
 * cluster widths, which keeps the columns in agreement.
 */
#include "engine/tui/text_block.h"

#include <algorithm>

#include "engine/tui/grapheme_iter.h"
#include "engine/tui/text_width.h"
#include "engine/tui/tui_list.h"
#include "engine/tui/tui_run.h"
#include "engine/tui/tui_surface.h"

namespace plinket::tui {
namespace {

// A tab takes this many columns wherever it stands; it does not advance to a tab stop.
constexpr uint16_t kTabWidth = 8;

struct Row {
  std::string_view text;
  uint32_t width = 0;
};

bool blank(char c) { return c == ' ' || c == '\t'; }

uint32_t cluster_width(std::string_view cluster) {
  if (cluster == "\t") return kTabWidth;
  return text_display_width(cluster, tui_run_width_method());
}

// Ends because the first cluster of a non-empty text is never empty.
uint32_t text_width(std::string_view text) {
  uint32_t width = 0;
  while (!text.empty()) {
    const std::string_view cluster = grapheme_first_cluster(text);
    width += cluster_width(cluster);
    text.remove_prefix(cluster.size());
  }
  return width;
}

// The longest start of `text` made of whole clusters within `room` columns
// (at least one cluster, so that rows always advance).
std::string_view fitting_start(std::string_view text, uint32_t room) {
  size_t length = 0;
  uint32_t width = 0;
  while (length < text.size()) {
    const std::string_view cluster = grapheme_first_cluster(text.substr(length));
    const uint32_t w = cluster_width(cluster);
    // With "abcdefgh" and room for 3, the fourth cluster stops the loop and "abc" is returned. A
    // first cluster wider than the room is still taken.
    if (width + w > room && length > 0) break;
    width += w;
    length += cluster.size();
    if (width > room) break;
  }
  return text.substr(0, length);
}

class RowBuilder {
 public:
  RowBuilder(TuiList<Row>& rows, const Allocator& arena) : rows_(rows), arena_(arena) {}

  Result<void> add(std::string_view text, uint32_t width) { return tui_list_append(rows_, arena_, Row{text, width}); }

  // Words with their following blanks, added while the row stays in bounds.
  Result<void> wrap(std::string_view line, uint32_t max_width) {
    while (!line.empty() && blank(line.back())) line.remove_suffix(1);
    // Remembered so that the end of wrap can tell whether this line has produced a row yet.
    const size_t first_row = rows_.size;
    const char* row_start = line.data();
    size_t row_len = 0;
    uint32_t row_width = 0;
    size_t at = 0;
    while (at < line.size()) {
      size_t end = at;
      while (end < line.size() && !blank(line[end])) end++;
      while (end < line.size() && blank(line[end])) end++;
      std::string_view word = line.substr(at, end - at);
      const uint32_t width = text_width(word);
      // The blanks after a word count here, so "Screen must " needs 12 columns and not 11.
      if (row_width + width <= max_width) {
        row_len += word.size();
        row_width += width;
        at = end;
        continue;
      }
      // The word does not fit behind what the row holds: the row is closed and `at` stays put, so
      // the next pass tries the same word on an empty row.
      if (row_len > 0) {
        if (auto r = add({row_start, row_len}, row_width); !r) return r;
        row_start = word.data();
        row_len = 0;
        row_width = 0;
        continue;
      }
      // Too long for a row of its own: broken between clusters.
      const std::string_view piece = fitting_start(word, max_width);
      if (auto r = add(piece, text_width(piece)); !r) return r;
      // The rest of the word is taken up as a new word, so "gh" left from "abcdefgh" can share its
      // row with what follows.
      at += piece.size();
      row_start = line.data() + at;
    }
    // An empty or all-blank line still gives one empty row, while a line whose last piece filled a
    // row exactly gets no extra one.
    if (row_len > 0 || rows_.size == first_row) return add({row_start, row_len}, row_width);
    return {};
  }

 private:
  TuiList<Row>& rows_;
  const Allocator& arena_;
};

Result<void> split_rows(const TextBlock& block, uint32_t max_width, TuiList<Row>& rows, const Allocator& arena) {
  RowBuilder builder(rows, arena);
  std::string_view text = block.text;
  // The check for the end comes after the row is added, so empty text gives one row and a final
  // line break gives an empty last row.
  while (true) {
    const size_t end = text.find_first_of("\r\n");
    const std::string_view line = text.substr(0, end);
    auto r = block.softwrap ? builder.wrap(line, max_width) : builder.add(line, text_width(line));
    if (!r) return r;
    if (end == std::string_view::npos) return {};
    // CR LF is one break; a lone CR or LF is one too, and LF CR makes two.
    const size_t next = text.substr(end, 2) == "\r\n" ? end + 2 : end + 1;
    text.remove_prefix(next);
  }
}

void write_row(TuiSurface& surface, uint16_t row_index, const Row& row, const TextBlock& block) {
  const uint32_t width = surface.width;
  // Signed, because a row wider than the surface starts at a negative column when centred or
  // right-aligned. The lambda below then drops the cells outside.
  int64_t col = 0;
  if (block.align == TextBlock::Align::center) col = (int64_t(width) - row.width) / 2;
  if (block.align == TextBlock::Align::right) col = int64_t(width) - row.width;
  auto put = [&](int64_t at, std::string_view grapheme, uint8_t cell_width) {
    if (at < 0 || at >= int64_t(width)) return;
    TuiCell& cell = surface.buffer[size_t(row_index) * width + size_t(at)];
    cell.grapheme = grapheme;
    cell.width = cell_width;
    cell.style = block.style;
  };
  std::string_view rest = row.text;
  while (!rest.empty()) {
    const std::string_view grapheme = grapheme_first_cluster(rest);
    rest.remove_prefix(grapheme.size());
    const uint32_t w = cluster_width(grapheme);
    // In "abcdef" with width 4, a to c are placed, then d would reach the edge with text left
    // over, so the ellipsis takes column 3. In "abcd" nothing is left after d, and d is placed.
    if (block.overflow == TextBlock::Overflow::ellipsis && col + w >= width && !rest.empty()) {
      put(col, block.ellipsis, 1);
      return;
    }
    if (grapheme == "\t") {
      // Written as single spaces, so a tab crossing the edge is cut cell by cell.
      for (uint16_t i = 0; i < kTabWidth; i++) put(col + i, " ", 1);
    } else {
      put(col, grapheme, uint8_t(std::min<uint32_t>(w, 255)));
    }
    col += w;
  }
}

}  // namespace

// The widget keeps a pointer to the block, which has to stay in place while the widget is in use.
TuiWidget text_block_widget(TextBlock& block) { return TuiWidget{&block, nullptr, nullptr, text_block_draw}; }

Result<TuiSurface> text_block_draw(void* state, const TuiDrawContext& context) {
  const TextBlock& block = *static_cast<TextBlock*>(state);
  TuiList<Row> rows;  // in the arena, which frees nothing before the next frame
  if (auto r = split_rows(block, context.max_size.width, rows, context.arena); !r) return fail(r.error());
  uint32_t widest = 0;
  for (const Row& row : rows.view()) widest = std::max(widest, row.width);
  // The surface is as wide as its widest row, not as the space offered, so alignment works inside
  // that: "ab" centred over "abcd" starts at column 1.
  const auto width = uint16_t(std::min<uint32_t>(widest, context.max_size.width));
  // Rows past the height are dropped without an ellipsis.
  const auto height = uint16_t(std::min<size_t>(rows.size, context.max_size.height));
  auto surface = tui_surface_make(context.arena, text_block_widget(*static_cast<TextBlock*>(state)), width, height);
  if (!surface) return surface;
  for (uint16_t row = 0; row < height; row++) write_row(*surface, row, rows.items[row], block);
  return surface;
}

}  // namespace plinket::tui
