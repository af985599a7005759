/*
 * Lays out small screens cell by cell and compares the exact bytes tui_print_screen writes for
 * them. size() and put() build the screen, print() runs the printer and takes its output, and
 * framed() adds the fixed opening and ending around the expected body.
 */
#include "engine/tui/tui_print_screen.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/tui/tui_output_test_util.h"

namespace plinket::tui {
namespace {

// A Tui whose screen starts all default cells.
struct PrintFixture : test::TuiOutputFixture {
  void size(uint16_t cols, uint16_t rows) {
    TuiOutputFixture::size(cols, rows, false);
    for (TuiCell& cell : tui.screen.cells) cell.is_default = true;
  }
  void put(uint16_t col, uint16_t row, std::string_view text, uint8_t width = 1, bool wrapped = false) {
    TuiCell& cell = tui.screen.cells[size_t(row) * tui.screen.width + col];
    // Starting from a fresh cell drops the default mark that size() set, and any style or link
    // from an earlier put.
    cell = TuiCell{};
    cell.grapheme = text;
    cell.width = width;
    cell.wrapped = wrapped;
  }
  std::string print() {
    EXPECT_TRUE(tui_print_screen(tui, out.writer));
    return take();
  }
};

constexpr std::string_view kStart = "\x1b[?25l\x1b[?2026h\x1b[m";
constexpr std::string_view kEnd = "\r\n\x1b[m\x1b[?2026l";

std::string framed(std::string_view body) { return std::string(kStart) + std::string(body) + std::string(kEnd); }

using TuiPrintScreenTest = PrintFixture;

TEST_F(TuiPrintScreenTest, StepsOverDefaultCells) {
  size(4, 4);
  EXPECT_EQ(print(), framed(""));

  put(0, 0, "a");
  put(1, 0, "b");
  put(2, 2, "c");  // a blank row between
  // Drawing stopped in row 0 and c stands at row 2, column 2: two newlines, a return, then two
  // columns forward.
  EXPECT_EQ(print(), framed("ab\n\n\r\x1b[2Cc"));
  // Two calls print two screens one below the other.
  EXPECT_EQ(print(), framed("ab\n\n\r\x1b[2Cc"));

  size(4, 1);
  put(0, 0, "a");
  put(3, 0, "d");
  // After a the cursor is in column 1, so d in column 3 needs a move of 2.
  EXPECT_EQ(print(), framed("a\x1b[2Cd"));
}

TEST_F(TuiPrintScreenTest, WrappedRowsContinueWithoutAMove) {
  size(3, 2);
  put(0, 0, "a");
  put(1, 0, "\u4E00", 2);
  put(0, 1, "b", 1, /*wrapped=*/true);
  EXPECT_EQ(print(), framed("a\u4E00b"));
  EXPECT_TRUE(tui.screen_last.cells[2].skipped);

  put(0, 1, "b");
  // Without the wrapped flag the same cell gets a new line of its own.
  EXPECT_EQ(print(), framed("a\u4E00\n\rb"));
}

TEST_F(TuiPrintScreenTest, StylesAndLinks) {
  size(3, 1);
  put(0, 0, "a");
  put(1, 0, "b");
  put(2, 0, "c");
  tui.screen.cells[1].style.bold = true;
  tui.screen.cells[1].link = {"https://x", ""};
  EXPECT_EQ(print(), framed("a\x1b[1m\x1b]8;;https://x\x1b\\b\x1b[22m\x1b]8;;\x1b\\c"));
}

TEST_F(TuiPrintScreenTest, RefusesTheAlternateScreen) {
  size(2, 1);
  tui.alt_screen = true;
  auto printed = tui_print_screen(tui, out.writer);
  ASSERT_FALSE(printed);
  EXPECT_EQ(printed.error(), Error::NotInPrimaryScreen);
  EXPECT_EQ(out.writer.end, 0u);
}

TEST_F(TuiPrintScreenTest, FailedWriteStillMarksTheWideCell) {
  size(3, 1);
  put(0, 0, "\u4E00", 2);
  // The opening takes 6 + 8 + 3 = 17 bytes, which leaves one byte for a character of three.
  uint8_t small[18];  // the opening sequences, not the cell
  ByteWriter full = byte_writer_fixed(small);
  EXPECT_FALSE(tui_print_screen(tui, full));
  EXPECT_TRUE(tui.screen_last.cells[1].skipped);
}

}  // namespace
}  // namespace plinket::tui
