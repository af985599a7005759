#include "engine/tui/tui_window.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace plinket::tui {
namespace {

// A screen of "." cells, shown as text rows.
struct ScreenFixture : ::testing::Test {
  std::vector<TuiCell> cells;
  TuiScreen screen;

  void make(uint16_t width, uint16_t height) {
    TuiCell dot;
    dot.grapheme = ".";
    cells.assign(size_t(width) * height, dot);
    screen.cells = cells;
    screen.width = width;
    screen.height = height;
    screen.width_method = TuiWidthMethod::unicode;
  }
  std::string rows() const {
    std::string text;
    for (uint16_t r = 0; r < screen.height; r++) {
      for (uint16_t c = 0; c < screen.width; c++) text += cells[size_t(r) * screen.width + c].grapheme;
      text += "|";
    }
    return text;
  }
  const TuiCell& at(uint16_t col, uint16_t row) const { return cells[size_t(row) * screen.width + col]; }
};

TuiCell cell_of(std::string_view text) {
  TuiCell cell;
  cell.grapheme = text;
  return cell;
}

using TuiWindowTest = ScreenFixture;

TEST_F(TuiWindowTest, WriteCellClipsNegativeOffsets) {
  make(4, 2);
  TuiWindow w = tui_window_root(screen);
  w.x_off = -2;
  for (uint16_t c = 0; c < 4; c++) tui_window_write_cell(w, c, 0, cell_of(std::string_view("abcd").substr(c, 1)));
  EXPECT_EQ(rows(), "cd..|....|");
}

TEST_F(TuiWindowTest, FillClipsToTheScreen) {
  make(4, 4);
  TuiWindow w = tui_window_root(screen);
  w.y_off = -2;
  w.height = 5;
  tui_window_fill(w, cell_of("f"));
  EXPECT_EQ(rows(), "ffff|ffff|ffff|....|");

  make(4, 2);
  w = tui_window_root(screen);
  w.x_off = -3;
  w.width = 5;
  w.parent_x_off = -3;  // filling ignores the ancestors' offsets
  tui_window_fill(w, cell_of("f"));
  EXPECT_EQ(rows(), "ff..|ff..|");
}

TEST_F(TuiWindowTest, ChildWithNegativeOffsetStaysBlankLeftOfItsParent) {
  make(6, 1);
  TuiWindow parent = tui_window_root(screen);
  parent.x_off = 3;
  parent.width = 3;
  TuiWindow child = tui_window_child(parent, {.x_off = -3});
  EXPECT_EQ(child.parent_x_off, -3);
  EXPECT_EQ(child.x_off, 0);
  EXPECT_EQ(child.width, 6);
  for (uint16_t c = 0; c < 6; c++) tui_window_write_cell(child, c, 0, cell_of("x"));
  EXPECT_EQ(rows(), "...xxx|");
}

TEST_F(TuiWindowTest, BorderAroundAChild) {
  make(12, 5);
  TuiChildOptions options;
  options.x_off = 1;
  options.width = 10;
  options.height = 4;
  options.border.where = TuiBorderOptions::Where::all;
  const TuiWindow inner = tui_window_child(tui_window_root(screen), options);
  EXPECT_EQ(rows(), ".╭────────╮.|.│........│.|.│........│.|.╰────────╯.|............|");
  EXPECT_EQ(inner.x_off, 2);
  EXPECT_EQ(inner.y_off, 1);
  EXPECT_EQ(inner.width, 8);
  EXPECT_EQ(inner.height, 2);

  make(3, 3);
  options = {.width = 1, .height = 1};
  options.border.where = TuiBorderOptions::Where::all;
  options.border.glyphs = kTuiBorderSingleSquare;
  const TuiWindow tiny = tui_window_child(tui_window_root(screen), options);
  EXPECT_EQ(rows(), "┘..|...|...|");
  EXPECT_EQ(tiny.width, 0);
  EXPECT_EQ(tiny.height, 0);

  make(4, 3);
  options = {};
  options.border.where = TuiBorderOptions::Where::other;
  options.border.other = {.top = true, .left = true};
  const TuiWindow open = tui_window_child(tui_window_root(screen), options);
  EXPECT_EQ(rows(), "╭───|│...|│...|");
  EXPECT_EQ(open.width, 3);
  EXPECT_EQ(open.height, 2);
}

TuiPrintResult print(const TuiWindow& w, std::string_view text, TuiPrintOptions options) {
  const TuiSegment segment{text, {}, {}};
  return tui_window_print(w, {&segment, 1}, options);
}

TEST_F(TuiWindowTest, PrintWrapsAtGraphemes) {
  make(4, 3);
  const TuiWindow w = tui_window_root(screen);
  EXPECT_EQ(print(w, "ab", {.row_offset = 0, .col_offset = 3}), (TuiPrintResult{1, 1, false}));
  EXPECT_EQ(rows(), "...a|b...|....|");
  EXPECT_TRUE(at(3, 0).wrapped);
  EXPECT_FALSE(at(0, 1).wrapped);

  make(4, 3);
  // A newline breaks the row; CR LF measures 0 and is dropped; a wide
  // grapheme takes two columns.
  EXPECT_EQ(print(w, "x\ny\r\nz\u4E00", {}), (TuiPrintResult{0, 2, false}));
  EXPECT_EQ(rows(), "x...|yz\u4E00.|....|");
  EXPECT_EQ(at(2, 1).width, 2);
  EXPECT_TRUE(at(2, 1).wrapped);

  make(2, 1);
  EXPECT_EQ(print(tui_window_root(screen), "abc", {}), (TuiPrintResult{0, 1, true}));
  EXPECT_EQ(rows(), "ab|");
}

TEST_F(TuiWindowTest, PrintWrapsAtWords) {
  struct Case {
    std::string_view text;
    TuiPrintResult result;
    std::string_view rows;
  };
  const Case kCases[] = {
      {"hello world", {5, 1, false}, "hello ..|world...|........|"},
      {"x\ny", {0, 2, false}, "x.......|y.......|........|"},
      {"xy", {2, 0, false}, "xy......|........|........|"},
      {"x\r\ny\n", {0, 2, false}, "x.......|y.......|........|"},
      {"a\tb", {1, 1, false}, "a       |b.......|........|"},
      {"abcdefghij", {2, 1, false}, "abcdefgh|ij......|........|"},
      {"one two three four five", {0, 3, true}, "one two |three ..|four ...|"},
  };
  for (const Case& c : kCases) {
    make(8, 3);
    EXPECT_EQ(print(tui_window_root(screen), c.text, {.wrap = TuiPrintOptions::Wrap::word}), c.result) << c.text;
    EXPECT_EQ(rows(), c.rows) << c.text;
  }
}

TEST_F(TuiWindowTest, PrintWithoutWrapping) {
  make(4, 2);
  const TuiWindow w = tui_window_root(screen);
  EXPECT_EQ(print(w, "ab\ncd", {.wrap = TuiPrintOptions::Wrap::none}), (TuiPrintResult{2, 0, true}));
  EXPECT_EQ(print(w, "abcdef", {.row_offset = 1, .wrap = TuiPrintOptions::Wrap::none}),
            (TuiPrintResult{4, 1, true}));
  EXPECT_EQ(rows(), "ab..|abcd|");
  EXPECT_EQ(print(w, "zz", {.row_offset = 5, .wrap = TuiPrintOptions::Wrap::none}), (TuiPrintResult{2, 5, false}));
  EXPECT_EQ(rows(), "ab..|abcd|");
}

TEST_F(TuiWindowTest, PrintingWithoutCommittingOnlyMeasures) {
  for (auto wrap : {TuiPrintOptions::Wrap::grapheme, TuiPrintOptions::Wrap::word, TuiPrintOptions::Wrap::none}) {
    make(5, 3);
    const TuiWindow w = tui_window_root(screen);
    const TuiPrintResult measured = print(w, "ab cdefg h\ni", {.wrap = wrap, .commit = false});
    EXPECT_EQ(rows(), ".....|.....|.....|");
    EXPECT_EQ(print(w, "ab cdefg h\ni", {.wrap = wrap}), measured);
  }
}

TEST_F(TuiWindowTest, SegmentsKeepTheirStyleAndLink) {
  make(6, 1);
  TuiStyle bold;
  bold.bold = true;
  const TuiSegment segments[] = {{"ab", {}, {}}, {"cd", bold, {"https://example.com", "id=1"}}};
  tui_window_print(tui_window_root(screen), segments, {});
  EXPECT_FALSE(at(1, 0).style.bold);
  EXPECT_TRUE(at(2, 0).style.bold);
  EXPECT_EQ(at(3, 0).link.uri, "https://example.com");
  EXPECT_EQ(at(3, 0).link.params, "id=1");
}

}  // namespace
}  // namespace plinket::tui
