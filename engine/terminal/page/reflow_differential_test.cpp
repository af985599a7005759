// The reflow's block copies and whole-page moves against its cell-by-cell
// copy: a row that holds a tracked pin is copied one cell at a time, so two
// terminals fed the same output, one with a pin at the start of every row
// that is not blank, must come out of every resize with the same pages byte
// for byte, or, where pages moved whole, the same rows.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "engine/terminal/page/cell_bits.h"
#include "engine/terminal/page/grapheme.h"
#include "engine/terminal/page/hyperlink.h"
#include "engine/terminal/page/page_compression.h"
#include "engine/terminal/page/reflow_test_util.h"
#include "engine/terminal/screen/screen_split.h"
#include "engine/terminal/stream_terminal_bench_util.h"
#include "engine/terminal/terminal_state_difference_test_util.h"

namespace plinket::terminal {
namespace reflow_differential_test {

// Lines a shell shows: text of every length (some many rows long, so that
// they wrap across pages), wide characters at every offset, so that each
// width cuts some of them, styled and linked runs, graphemes, coloured
// erases and blank lines, and runs of many styles.
std::string output(uint32_t seed, size_t lines, uint32_t longest) {
  std::mt19937 rng(seed);
  auto below = [&](uint32_t n) { return uint32_t(rng() % n); };
  static constexpr const char* kPieces[] = {"\u6f22", "\u4e00", "e\u0301", "\U0001F469\u200d\U0001F4BB",
                                            "\x1b[31m", "\x1b[1;44m", "\x1b[m", "\x1b]8;;https://example.com/a\x07",
                                            "\x1b]8;;\x07", "\x1b[48;5;17m\x1b[K\x1b[m", "\t", "\x1b[38;2;1;2;3m"};
  std::string out;
  for (size_t i = 0; i < lines; ++i) {
    const uint32_t shape = below(10);
    const uint32_t length = shape == 0 ? longest / 8 + below(longest) : below(160);
    for (uint32_t n = 0; n < length; ++n) {
      if (shape < 4 && below(8) == 0) {
        out += kPieces[below(std::size(kPieces))];
      } else if (shape == 4 && n % 3 == 0) {
        out += "\u6f22";
      } else if (shape == 5 && n % 4 == 0) {
        // More styles than a page holds, so that copies grow their page.
        out += "\x1b[38;5;" + std::to_string(below(256)) + ";48;5;" + std::to_string(below(256)) + "mx";
      } else {
        out += char('a' + (i + n) % 26);
      }
    }
    out += below(20) == 0 ? "\x1b[m\r\n\r\n" : "\x1b[m\r\n";
  }
  return out;
}

bool row_blank(const Page& page, const Row& row) {
  constexpr uint64_t kNonEmpty = kCellBackgroundTagBit | kCellCodepointBits | kCellWideBits;
  return !row.wrap && row.semantic_prompt == SemanticPrompt::none &&
         (cell_bits_any(row_cells(page, row), page.size.cols) & kNonEmpty) == 0;
}

std::vector<Pin*> pin_every_row(PageList& list) {
  std::vector<Pin*> pins;
  for (PageNode* node = list.first; node != nullptr; node = node->next) {
    const Page& page = page_node_page(*node);
    for (uint16_t y = 0; y < page.size.rows; ++y) {
      if (!row_blank(page, page_row(page, y))) pins.push_back(page_list_track_pin(list, Pin{node, y, 0}).value());
    }
  }
  return pins;
}

// Every `every`th history page, in both lists alike.
void compress_history(PageList& list, int every) {
  int index = 0;
  for (PageNode* node = list.first; node != nullptr && node->next != nullptr; node = node->next) {
    if (index++ % every == 0) (void)page_node_compress(list, *node);
  }
}

std::string pages_difference(PageList& a, PageList& b) {
  if (a.total_rows != b.total_rows) return fmt::format("{} rows against {}", a.total_rows, b.total_rows);
  PageNode* na = a.first;
  PageNode* nb = b.first;
  for (size_t index = 0; na != nullptr || nb != nullptr; ++index, na = na->next, nb = nb->next) {
    if (na == nullptr || nb == nullptr) return "page counts differ";
    if (std::string diff = page_difference(page_node_page(*na), page_node_page(*nb)); !diff.empty()) {
      return fmt::format("page {}: {}", index, diff);
    }
  }
  return {};
}

// What a reader of the cell sees: its text or colour, width, flags, style,
// link and grapheme, whatever ids its page gave them.
std::string cell_text(const Page& page, const Cell& cell) {
  Cell bare = cell;
  bare.style_id = 0;
  bare.hyperlink = 0;
  std::string text = fmt::format("{:x}", std::bit_cast<uint64_t>(bare));
  if (cell.style_id != 0) {
    uint64_t low = 0;
    uint64_t high = 0;
    style_words(page_style(page, static_cast<uint16_t>(cell.style_id)), low, high);
    text += fmt::format(" style {:x}.{:x}", low, high);
  }
  if (cell.hyperlink) {
    std::optional<uint16_t> id = page_lookup_hyperlink(page, cell);
    if (!id) return text + " link lost";
    const HyperlinkEntry& entry = page_hyperlink_entry(page, *id);
    text += fmt::format(" link {}", hyperlink_entry_uri(entry, page_block(page)));
  }
  if (cell.content_tag == ContentTag::codepoint_grapheme) {
    std::optional<std::span<const uint32_t>> codepoints = page_grapheme_lookup(page, cell);
    if (!codepoints) return text + " grapheme lost";
    for (uint32_t c : *codepoints) text += fmt::format(" +{:x}", c);
  }
  return text;
}

// Where the rows of two lists first differ, whatever pages hold them.
std::string rows_difference(PageList& a, PageList& b) {
  if (a.total_rows != b.total_rows) return fmt::format("{} rows against {}", a.total_rows, b.total_rows);
  PageNode* na = a.first;
  PageNode* nb = b.first;
  uint16_t ya = 0;
  uint16_t yb = 0;
  for (uint64_t index = 0; index < a.total_rows; ++index) {
    while (ya == na->page.size.rows) na = na->next, ya = 0;
    while (yb == nb->page.size.rows) nb = nb->next, yb = 0;
    const Page& pa = page_node_page(*na);
    const Page& pb = page_node_page(*nb);
    const Row& ra = page_row(pa, ya++);
    const Row& rb = page_row(pb, yb++);
    if (ra.wrap != rb.wrap || ra.wrap_continuation != rb.wrap_continuation ||
        ra.semantic_prompt != rb.semantic_prompt || ra.kitty_virtual_placeholder != rb.kitty_virtual_placeholder) {
      return fmt::format("row {}: flags differ", index);
    }
    for (uint16_t x = 0; x < a.cols; ++x) {
      std::string ca = cell_text(pa, row_cells(pa, ra)[x]);
      std::string cb = cell_text(pb, row_cells(pb, rb)[x]);
      if (ca != cb) return fmt::format("row {} cell {}: {} against {}", index, x, ca, cb);
    }
  }
  return {};
}

// Two terminals given the texts at `from` columns, each text from a new
// page on, one resized through the block copies and one cell by cell, to
// each width in turn.
void expect_same_reflows(const std::vector<std::string>& texts, uint16_t from, const std::vector<uint16_t>& widths,
                         bool moves = false, int compress_every = 2) {
  BenchTerminal fast(from, 24);
  BenchTerminal cellwise(from, 24);
  for (const std::string& text : texts) {
    for (BenchTerminal* terminal : {&fast, &cellwise}) {
      if (&text != texts.data()) {
        ASSERT_TRUE(screen_split_cursor_page(*terminal->terminal.active));
      }
      stream_next_slice(terminal->stream, text);
    }
  }
  PageList& a = fast.terminal.screens.primary->pages;
  PageList& b = cellwise.terminal.screens.primary->pages;
  bool moved = false;
  for (uint16_t cols : widths) {
    SCOPED_TRACE(fmt::format("{} to {} columns", a.cols, cols));
    std::vector<Pin*> pins = pin_every_row(b);
    compress_history(a, compress_every);
    compress_history(b, compress_every);
    ASSERT_TRUE(resize_to(fast.terminal, fast.general.allocator(), cols, 24));
    ASSERT_TRUE(resize_to(cellwise.terminal, cellwise.general.allocator(), cols, 24));
    for (Pin* pin : pins) page_list_untrack_pin(b, pin);
    ASSERT_EQ(moves ? rows_difference(a, b) : pages_difference(a, b), "");
    for (const PageNode* node = a.first; node != nullptr; node = node->next) {
      // Only a page moved whole keeps a wider row stride than its width.
      moved |= node->page.capacity.cols > node->page.size.cols;
    }
    EXPECT_EQ(cursor_text(fast.terminal), cursor_text(cellwise.terminal));
    EXPECT_EQ(resize_check(fast.terminal, *fast.terminal.screens.primary), std::vector<std::string>{});
  }
  EXPECT_EQ(moved, moves);
}

// A pin costs each row of the reflow a look at every pin, so the narrowest
// widths get less output.
TEST(ReflowDifferential, BlockCopiesMatchTheCellCopy) {
  struct Case {
    uint16_t from;
    size_t lines;
    uint32_t longest;
    std::vector<uint16_t> to;
  };
  const Case kCases[] = {
      {120, 300, 1500, {80, 120, 47, 211, 120}},
      {80, 250, 800, {120, 33, 80}},
      {9, 40, 100, {3, 1, 2, 9}},
  };
  uint32_t seed = 1;
  for (const Case& c : kCases) expect_same_reflows({output(seed++, c.lines, c.longest)}, c.from, c.to);
}

// Lines of a hundred styles each, in pages of their own, meet in one
// destination page with room for fewer: the block copy stops where the
// style room runs out and the cell copy grows the page for the rest.
TEST(ReflowDifferential, StyledBlocksThatFillTheirPage) {
  std::vector<std::string> texts{"plain\r\n"};
  for (int line = 0; line < 4; ++line) {
    std::string text;
    for (int n = 0; n < 100; ++n) text += fmt::format("\x1b[38;5;{};48;5;{}m{}", n, line, char('a' + n % 26));
    texts.push_back(text + "\x1b[m\r\n");
  }
  expect_same_reflows(texts, 120, {240, 120});
}

// Lines of at most `widest` cells and no erase to the row's end, so that
// whole pages fit narrower widths: styles, links, graphemes, wide
// characters, tabs, prompt marks and blank lines among them.
std::string short_output(uint32_t seed, size_t lines, uint32_t widest) {
  std::mt19937 rng(seed);
  auto below = [&](uint32_t n) { return uint32_t(rng() % n); };
  static constexpr const char* kPieces[] = {"\u6f22", "e\u0301", "\U0001F469\u200d\U0001F4BB", "\x1b[31m",
                                            "\x1b[1;44m", "\x1b[m", "\x1b]8;;https://example.com/b\x07",
                                            "\x1b]8;;\x07", "\t"};
  std::string out;
  for (size_t i = 0; i < lines; ++i) {
    // A prompt mark away from a line's start would begin a new line first.
    if (below(10) == 0) out += "\x1b]133;A\x07";
    // Pieces are counted as eight cells, what a tab can take.
    const uint32_t target = below(widest + 1);
    for (uint32_t cells = 0; cells + 8 <= target;) {
      const bool piece = below(6) == 0;
      out += piece ? kPieces[below(std::size(kPieces))] : std::string(1, char('a' + (i + cells) % 26));
      cells += piece ? 8 : 1;
    }
    out += below(20) == 0 ? "\x1b[m\r\n\r\n" : "\x1b[m\r\n";
  }
  return out;
}

// A history whose pages fit the narrower width moves there whole and back
// (compressed or not), and to a width its pages cannot reach it is copied.
TEST(ReflowDifferential, WholePagesMoveLikeTheirRows) {
  std::vector<std::string> texts;
  for (uint32_t seed = 1; seed <= 4; ++seed) texts.push_back(short_output(seed, 300, 72));
  for (int compress_every : {1, 2}) expect_same_reflows(texts, 120, {80, 120, 100, 160, 40, 120}, true, compress_every);
}

}  // namespace reflow_differential_test
}  // namespace plinket::terminal
