/*
 * Checks the exact bytes that a render call and the style encoder write, and the state a render
 * leaves for the next one. A typical render test sizes a small screen, changes cells through the
 * fixture, renders into a captured writer and compares the output with a literal escape string.
 * Steps within a test build on each other: a later expectation holds only after the frames before
 * it, because the renderer compares with what it wrote last. The final test needs no screen and
 * feeds pairs of styles straight to the encoder.
 */
#include "engine/tui/tui_render.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/base/failing_allocator.h"
#include "engine/tui/render_sequence.h"
#include "engine/tui/tui_output_test_util.h"

namespace plinket::tui {
namespace {

struct RenderFixture : test::TuiOutputFixture {
  // Cells are stored row by row, so on a 10-wide screen column 5 of row 3 is cell 35. Both
  // arguments count from 0, column first.
  TuiCell& at(uint16_t col, uint16_t row) { return tui.screen.cells[size_t(row) * tui.screen.width + col]; }
  std::string render() {
    EXPECT_TRUE(tui_render(tui, out.writer));
    return take();
  }
};

// The default width of 1 suits narrow text. Passing 0 leaves the width for the renderer to
// measure.
TuiCell text_cell(std::string_view text, uint8_t width = 1) {
  TuiCell cell;
  cell.grapheme = text;
  cell.width = width;
  return cell;
}

// In order: synchronized output on, cursor hidden, cursor home, style reset. These 20 bytes open
// each alternate-screen frame, and the buffer size in the failed-write test depends on that
// length.
constexpr std::string_view kAltPrologue = "\x1b[?2026h\x1b[?25l\x1b[H\x1b[m";
constexpr std::string_view kEnd = "\x1b[?2026l";

using TuiRenderTest = RenderFixture;

TEST_F(TuiRenderTest, WritesOnlyChangedCells) {
  size(10, 6, true);
  EXPECT_EQ(render(), "");  // a fresh screen of spaces with the cursor hidden
  at(5, 3) = text_cell("x");
  // Terminal positions count from 1, so column 5, row 3 becomes 4;6.
  EXPECT_EQ(render(), std::string(kAltPrologue) + "\x1b[4;6Hx" + std::string(kEnd));
  EXPECT_EQ(render(), "");
  EXPECT_EQ(tui.cursor_row, 3);
  EXPECT_EQ(tui.cursor_col, 6);

  tui.caps.kitty_graphics = true;
  at(6, 3) = text_cell("y");
  // With kitty graphics on, the old image placements are deleted right after the prologue, before
  // a cell is drawn.
  EXPECT_EQ(render(), std::string(kAltPrologue) + "\x1b_Ga=d\x1b\\\x1b[4;7Hy" + std::string(kEnd));

  tui.refresh = true;
  const std::string all = render();
  // A refresh rewrites all 10 x 6 = 60 cells. Two hold x and y, and no escape sequence in the
  // frame contains a space, which leaves 58.
  EXPECT_EQ(std::count(all.begin(), all.end(), ' '), 58);
  EXPECT_FALSE(tui.refresh);
}

TEST_F(TuiRenderTest, InlineMovesAreRelative) {
  size(8, 3, false);
  at(0, 0) = text_cell("a");
  at(3, 2) = text_cell("b");
  at(4, 2) = text_cell("c");
  // Inline frames have no absolute positions. After a, two newlines and a carriage return reach
  // row 2, column 0, and 3C moves on to column 3. The c follows b directly, so it needs no move.
  EXPECT_EQ(render(), "\x1b[?2026h\x1b[?25l\r\x1b[ma\n\n\r\x1b[3Cbc" + std::string(kEnd));
  EXPECT_EQ(tui.cursor_row, 2);
  EXPECT_EQ(tui.cursor_col, 5);
  // The next frame starts by going back up to the first drawn line.
  at(1, 0) = text_cell("d");
  // The cursor was left on row 2, hence two reverse line feeds to get back to row 0 before moving
  // one column right.
  EXPECT_EQ(render(), "\x1b[?2026h\x1b[?25l\r\x1bM\x1bM\x1b[m\x1b[1Cd" + std::string(kEnd));
}

TEST_F(TuiRenderTest, WideCellsCoverTheirContinuation) {
  size(4, 1, true);
  at(0, 0) = text_cell("\u4E00", 2);
  at(1, 0) = text_cell("z");  // covered: never written on its own
  EXPECT_EQ(render(), std::string(kAltPrologue) + "\x1b[1;1H\u4E00" + std::string(kEnd));
  // The covered column is recorded as skipped, so it counts as changed once the wide cell is gone;
  // the next frame therefore writes the space after a.
  EXPECT_TRUE(tui.screen_last.cells[1].skipped);
  at(0, 0) = text_cell("a");
  at(1, 0) = text_cell(" ");
  EXPECT_EQ(render(), std::string(kAltPrologue) + "\x1b[1;1Ha " + std::string(kEnd));

  // A width of 0 is measured.
  at(2, 0) = text_cell("\u4E00", 0);
  at(3, 0) = text_cell("q");
  // The measured width is 2, so the q in column 3 is covered and does not appear.
  EXPECT_EQ(render(), std::string(kAltPrologue) + "\x1b[1;3H\u4E00" + std::string(kEnd));
}

TEST_F(TuiRenderTest, HyperlinksAndImages) {
  size(4, 1, true);
  at(0, 0) = text_cell("a");
  at(0, 0).link = {"https://x", "id=1"};
  at(1, 0) = text_cell("b");
  at(1, 0).link = {"https://x", "id=2"};
  at(2, 0) = text_cell("c");
  // The links of a and b share a URI and differ only in their parameters; one opening sequence
  // serves both cells. The c has no link, so the link is closed before it.
  EXPECT_EQ(render(), std::string(kAltPrologue) + "\x1b[1;1H\x1b]8;id=1;https://x\x1b\\ab\x1b]8;;\x1b\\c" +
                          std::string(kEnd));

  // An unchanged cell after a link closes it; an image is placed every frame.
  at(3, 0) = text_cell("d");
  at(2, 0).link = {"https://y", ""};
  EXPECT_EQ(render(), std::string(kAltPrologue) + "\x1b[1;3H\x1b]8;;https://y\x1b\\c\x1b]8;;\x1b\\d" +
                          std::string(kEnd));

  TuiImagePlacement image;
  image.image_id = 7;
  image.z_index = -2;
  image.pixel_offset = TuiImagePlacement::PixelOffset{3, 4};
  // Fields left empty produce no key: here only y=5 and w=10 come out, and the size below gives
  // only r=2.
  image.clip_region = TuiImagePlacement::ClipRegion{std::nullopt, 5, 10, std::nullopt};
  image.size = TuiImagePlacement::Size{2, std::nullopt};
  at(0, 0).image = image;
  const std::string placement = "\x1b_Ga=p,i=7,X=3,Y=4,y=5,w=10,r=2,z=-2,C=1\x1b\\";
  const std::string frame = std::string(kAltPrologue) + "\x1b[1;1H" + placement + "\x1b]8;id=1;https://x\x1b\\a" +
                            "\x1b]8;;\x1b\\\x1b]8;;\x1b\\\x1b]8;;\x1b\\" + std::string(kEnd);
  EXPECT_EQ(render(), frame);
  // Nothing changed since the last call, yet the cell with the image is written again in full.
  EXPECT_EQ(render(), frame);
}

TEST_F(TuiRenderTest, CursorAndShapes) {
  size(6, 4, true);
  tui.screen.mouse_shape = TuiMouseShape::pointer;
  // A new mouse shape is enough to open a frame although no cell differs. Once written it is
  // remembered, so the next render is silent.
  EXPECT_EQ(render(), std::string(kAltPrologue) + "\x1b]22;pointer\x1b\\" + std::string(kEnd));
  EXPECT_EQ(render(), "");

  tui.screen.cursor_visible = true;
  tui.screen.cursor_row = 2;
  tui.screen.cursor_col = 3;
  tui.screen.cursor_shape = TuiCursorShape::beam;
  EXPECT_EQ(render(), std::string(kAltPrologue) + "\x1b[3;4H\x1b[?25h\x1b[6 q" + std::string(kEnd));
  // With the cursor shown every frame is opened.
  EXPECT_EQ(render(), std::string(kAltPrologue) + "\x1b[3;4H\x1b[?25h" + std::string(kEnd));
  tui.caps.multi_cursor = true;
  EXPECT_EQ(render(), std::string(kAltPrologue) + "\x1b[3;4H\x1b[?25h\x1b[>0;4 q" + std::string(kEnd));
}

TEST_F(TuiRenderTest, InlineCursorGoesBackUp) {
  size(6, 4, false);
  at(0, 3) = text_cell("z");
  tui.screen.cursor_visible = true;
  tui.screen.cursor_row = 1;
  tui.screen.cursor_col = 2;
  // Drawing z ends on row 3. The cursor belongs on row 1, column 2, so the renderer returns to
  // column 0, goes up two lines and moves right by two.
  EXPECT_EQ(render(), "\x1b[?2026h\x1b[?25l\r\x1b[m\n\n\n\rz\r\x1bM\x1bM\x1b[2C\x1b[?25h" + std::string(kEnd));
  EXPECT_EQ(tui.cursor_row, 1);
}

TEST_F(TuiRenderTest, TextSizing) {
  size(4, 3, true);
  tui.caps.scaled_text = true;
  at(0, 0) = text_cell("A");
  at(0, 0).scale = tui_text_scale(2, 1, 1, 0);
  at(1, 0) = text_cell("b");  // under the enlarged A: left alone
  at(0, 1) = text_cell("c");
  at(2, 2) = text_cell("h");
  at(2, 2).scale = tui_text_scale(1, 1, 2, 1);
  // At scale 2 the A covers two columns and two rows, so neither b nor the c below it is written.
  // The fraction keys n, d and v appear only for h, whose fraction is 1/2.
  EXPECT_EQ(render(), std::string(kAltPrologue) + "\x1b[1;1H\x1b]66;s=2:w=1;A\x1b\\" +
                          "\x1b[3;3H\x1b]66;s=1:w=1:n=1:d=2:v=1;h\x1b\\" + std::string(kEnd));

  tui.caps.scaled_text = false;
  tui.caps.explicit_width = true;
  at(0, 0) = text_cell("\u4E00", 2);
  // Without scaling, the wide cell covers one row only, so c is uncovered and written now. The b
  // stays covered, and h has not changed.
  EXPECT_EQ(render().substr(kAltPrologue.size()),
            "\x1b[1;1H\x1b]66;w=2;\u4E00\x1b\\\x1b[2;1Hc" + std::string(kEnd));
}

TEST_F(TuiRenderTest, FailedWriteEndsTheFrame) {
  size(4, 1, true);
  tui.refresh = true;
  at(0, 0) = text_cell("\u4E00", 2);
  // The prologue takes 20 bytes and the position 6, so one byte is left for a character that needs
  // three.
  uint8_t small[27];  // the prologue and the position, not the text
  ByteWriter full = byte_writer_fixed(small);
  EXPECT_FALSE(tui_render(tui, full));
  EXPECT_FALSE(tui.refresh);
  EXPECT_TRUE(tui.screen_last.cells[1].skipped);
}

TEST_F(TuiRenderTest, OutOfMemoryWhileRecordingIsRetriedNextFrame) {
  size(4, 1, true);
  FailingAllocator failing;
  // The very first allocation fails, so the recorded screen cannot store the cell's text.
  failing.fail_index = 0;
  config::Arena exhausted{.parent = failing.allocator()};
  config::Arena* kept = tui.screen_last.arena;
  tui.screen_last.arena = &exhausted;
  at(0, 0) = text_cell("long");
  const std::string frame = std::string(kAltPrologue) + "\x1b[1;1Hlong" + std::string(kEnd);
  EXPECT_EQ(render(), frame);
  // The frame itself succeeds, but the cell was not recorded and still counts as changed. It is
  // written again each time until a frame with a working arena records it.
  EXPECT_EQ(render(), frame);
  tui.screen_last.arena = kept;
  EXPECT_EQ(render(), frame);
  EXPECT_EQ(render(), "");
}

TEST(RenderSequenceTest, StyleChanges) {
  struct Case {
    TuiStyle from, to;
    TuiCapabilities caps;
    std::string_view expected;
  };
  TuiCapabilities legacy;
  legacy.legacy_sgr = true;
  TuiCapabilities plain_rgb;
  plain_rgb.rgb_sgr = false;
  TuiCapabilities no_color;
  no_color.no_color = true;
  const TuiStyle none;
  auto fg = [](TuiColor c) { return TuiStyle{.fg = c}; };
  auto bg = [](TuiColor c) { return TuiStyle{.bg = c}; };
  auto ul = [](TuiColor c) { return TuiStyle{.ul = c}; };
  // Foreground colors 0 to 7 use 30 plus the index and 8 to 15 use 90 plus the index less 8, so 12
  // gives 94. Underline colors have no such short form. Code 22 ends bold and dim together, so
  // whichever remains must be set again. With no_color, colors are dropped but attributes still
  // change.
  const Case kCases[] = {
      {none, none, {}, ""},
      {none, fg(tui_color_index(3)), {}, "\x1b[33m"},
      {none, fg(tui_color_index(12)), {}, "\x1b[94m"},
      {none, fg(tui_color_index(200)), {}, "\x1b[38:5:200m"},
      {none, fg(tui_color_index(200)), legacy, "\x1b[38;5;200m"},
      {none, fg(tui_color_rgb(1, 2, 3)), {}, "\x1b[38:2:1:2:3m"},
      {none, fg(tui_color_rgb(1, 2, 3)), legacy, "\x1b[38;2;1;2;3m"},
      {fg(tui_color_index(1)), none, {}, "\x1b[39m"},
      {none, bg(tui_color_index(5)), {}, "\x1b[45m"},
      {none, bg(tui_color_index(9)), {}, "\x1b[101m"},
      {none, bg(tui_color_rgb(9, 9, 9)), {}, "\x1b[48:2:9:9:9m"},
      {bg(tui_color_index(1)), none, {}, "\x1b[49m"},
      {none, ul(tui_color_index(12)), {}, "\x1b[58:5:12m"},
      {none, ul(tui_color_index(12)), legacy, "\x1b[58;5;12m"},
      {none, ul(tui_color_rgb(4, 5, 6)), {}, "\x1b[58:2::4:5:6m"},
      {none, ul(tui_color_rgb(4, 5, 6)), legacy, "\x1b[58:2::4:5:6m"},
      {none, ul(tui_color_rgb(4, 5, 6)), plain_rgb, "\x1b[58:2:4:5:6m"},
      {ul(tui_color_index(1)), none, {}, "\x1b[59m"},
      {none, fg(tui_color_index(3)), no_color, ""},
      {none, {.ul_style = TuiUnderline::curly}, {}, "\x1b[4:3m"},
      {{.ul_style = TuiUnderline::curly}, none, {}, "\x1b[24m"},
      {none, {.ul_style = TuiUnderline(7)}, {}, "\x1b[4:5m"},
      {{.bold = true}, {.dim = true}, {}, "\x1b[22m\x1b[2m\x1b[2m"},
      {none, {.bold = true, .dim = true}, {}, "\x1b[1m\x1b[2m\x1b[2m\x1b[1m"},
      {{.dim = true}, {.bold = true, .dim = true}, {}, "\x1b[1m\x1b[2m"},
      {none, {.italic = true, .blink = true, .reverse = true, .invisible = true, .strikethrough = true}, {},
       "\x1b[3m\x1b[5m\x1b[7m\x1b[8m\x1b[9m"},
      {{.italic = true, .strikethrough = true}, none, no_color, "\x1b[23m\x1b[29m"},
  };
  for (const Case& c : kCases) {
    ByteWriterGrowing out{c_allocator()};
    EXPECT_TRUE(render_sequence_style(out.writer, c.from, c.to, c.caps));
    EXPECT_EQ(byte_writer_growing_text(out), c.expected) << testing::PrintToString(c.expected);
    byte_writer_growing_free(out);
  }
}

}  // namespace
}  // namespace plinket::tui
