/*
 * Feeds bytes to a small test terminal, reads it back through the styled reads and compares the
 * exact text, escape sequences included. The reads get their own allocator, and each text is taken
 * through one helper that frees it and checks that nothing else stayed allocated.
 */
#include "engine/runtime/surface_styled_reads.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "engine/base/failing_allocator.h"
#include "engine/runtime/selection_test_util.h"
#include "engine/terminal/page/page_list_viewport.h"

namespace plinket::runtime {
namespace {

struct Reads : SelectionTerminal {
  FailingAllocator allocator;
  Reads(uint16_t cols, uint16_t rows, std::string_view bytes) : SelectionTerminal(cols, rows) { feed(bytes); }

  // Copies the text before freeing it. Zero live bytes afterwards shows that the read released its
  // working memory and that `len` is the size to free with.
  std::string take(plinket_string_s& out) {
    std::string text(out.ptr == nullptr ? "" : out.ptr, out.len);
    allocator.allocator().free(const_cast<char*>(out.ptr), out.len, 1);
    EXPECT_EQ(allocator.live_bytes, 0u);
    return text;
  }
  std::string rows(bool viewport_only, uint64_t limit, bool& limited) {
    plinket_string_s out{};
    EXPECT_TRUE(
        surface_read_styled_rows(terminal(), viewport_only, limit, limited, allocator.allocator(), out));
    return take(out);
  }
  std::string screen_text(bool viewport_only, bool styled, uint64_t lines = 0) {
    plinket_string_s out{};
    EXPECT_TRUE(
        surface_read_styled_screen(terminal(), viewport_only, styled, lines, allocator.allocator(), out));
    return take(out);
  }
};

std::string numbered(int count) {
  std::string bytes;
  // No line break follows the last number, so `count` numbers fill exactly `count` rows.
  for (int i = 1; i <= count; ++i) bytes += (i > 1 ? "\r\n" : "") + std::to_string(i);
  return bytes;
}

TEST(SurfaceStyledReadsTest, RowsByLimitUpToTheLastRowWithText) {
  struct Case {
    std::string_view name;
    uint64_t limit;
    std::string_view text;
    bool limited;
  } const cases[] = {
      {"the last ten of 25", 10, "16\r\n17\r\n18\r\n19\r\n20\r\n21\r\n22\r\n23\r\n24\r\n25", true},
      {"exactly as many", 25, "", true},
      {"more than there are", 26, "", false},
      {"no limit", 0, "", false},
  };
  for (const Case& c : cases) {
    Reads t(10, 30, numbered(25));
    // Starts as the opposite of the expected value, so a read that never writes it fails.
    bool limited = !c.limited;
    std::string text = t.rows(false, c.limit, limited);
    // An empty `text` in a case stands for all 25 rows.
    if (c.text.empty()) {
      EXPECT_EQ(text, numbered(25)) << c.name;
    } else {
      EXPECT_EQ(text, c.text) << c.name;
    }
    EXPECT_EQ(limited, c.limited) << c.name;
  }
}

// At 10 columns the twelve characters wrap after the tenth, so three of the five rows hold text.
// The two blank ones show as the closing line breaks.
TEST(SurfaceStyledReadsTest, RowsOfTheViewportKeepBlankRowsAndWrapsApart) {
  Reads t(10, 5, "first\r\nxxxxxxxxxxyy");
  bool limited = true;
  EXPECT_EQ(t.rows(true, 0, limited), "first\r\nxxxxxxxxxx\r\nyy\r\n\r\n");
  EXPECT_FALSE(limited);
  // The screen reader joins the wrapped rows.
  EXPECT_EQ(t.screen_text(true, false), "first\nxxxxxxxxxxyy");
}

TEST(SurfaceStyledReadsTest, ScreenReadsTheViewportOrEverything) {
  Reads t(10, 3, numbered(7));
  // Rows count from 0, so row 2 puts "3" at the top of the three-row viewport.
  terminal::page_list_scroll(t.pages(), {.kind = terminal::ScrollKind::row, .row = 2});
  EXPECT_EQ(t.screen_text(true, false), "3\n4\n5");
  // The line limit keeps the last lines of the whole screen, wherever the viewport is scrolled.
  EXPECT_EQ(t.screen_text(false, false, 2), "6\n7");
}

TEST(SurfaceStyledReadsTest, PaletteColoursAreWrittenAsTheTerminalShowsThem) {
  Reads t(20, 3, "\x1b[31mred\x1b[0m");
  terminal::Palette& palette = t.terminal().colors.palette.current;
  // SGR 31 selects palette entry 1. The text carries that entry's current RGB value, so changing
  // it between reads changes the output without new input.
  palette[1] = {17, 34, 51};
  EXPECT_EQ(t.screen_text(false, true), "\x1b[0m\x1b[38;2;17;34;51mred\x1b[0m");
  palette[1] = {255, 0, 0};
  EXPECT_EQ(t.screen_text(false, true), "\x1b[0m\x1b[38;2;255;0;0mred\x1b[0m");
}

TEST(SurfaceStyledReadsTest, TheAlternateScreenIsReadAlone) {
  // Mode 1049 switches to the alternate screen; the cursor is then sent home so that "alt" starts
  // at the top left.
  Reads t(10, 3, "primary\r\n\x1b[?1049h\x1b[Halt");
  bool limited = false;
  EXPECT_EQ(t.screen_text(false, false), "alt");
  EXPECT_EQ(t.rows(false, 0, limited), "alt");
}

TEST(SurfaceStyledReadsTest, SelectionWithItsStylesOrNothing) {
  Reads t(20, 3, "ab \x1b[1mbold\x1b[0m cd\r\nnext");
  // Filled beforehand to show that a read without a selection also clears `out`.
  plinket_string_s out{"x", 1, true};
  EXPECT_FALSE(surface_read_styled_selection(t.terminal(), t.allocator.allocator(), out));
  EXPECT_EQ(out.ptr, nullptr);
  // Both ends are inclusive: from column 3 of the first row, the "b" of "bold", to column 1 of the
  // second, hence "ne".
  t.screen().selection = terminal::selection_untracked(t.pin(3, 0), t.pin(1, 1), false);
  ASSERT_TRUE(surface_read_styled_selection(t.terminal(), t.allocator.allocator(), out));
  EXPECT_EQ(t.take(out), "\x1b[0m\x1b[1mbold\x1b[0m cd\r\nne");
  // As a rectangle the same end takes columns 0 and 1 of both rows, which leaves out the bold word
  // and its escapes.
  t.screen().selection = terminal::selection_untracked(t.pin(0, 0), t.pin(1, 1), true);
  ASSERT_TRUE(surface_read_styled_selection(t.terminal(), t.allocator.allocator(), out));
  EXPECT_EQ(t.take(out), "ab\r\nne");
  t.screen().selection.reset();
}

}  // namespace
}  // namespace plinket::runtime
