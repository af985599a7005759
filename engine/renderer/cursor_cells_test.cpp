/*
 * Checks how the cursor and a preedit, the text an input method has not committed yet, become cell
 * records, cell backgrounds and uniforms. The first test calls the range function directly with a
 * table of cases. The others feed escape sequences to a terminal a few cells wide, run a frame,
 * and then read the glyph lists behind and in front of the text, the row records and
 * rebuild_.uniforms. Escape sequences count rows and columns from 1 while the grid counts from 0,
 * so a cursor sent to column 2 is expected at grid column 1.
 */
#include "engine/renderer/cursor_cells.h"

#include <gtest/gtest.h>

#include "engine/renderer/cell_rebuild_test_util.h"

namespace plinket::renderer {
namespace {

using testing::same_glyph;
using testing::text_color;

// The cases agree with adding up widths from the last entry backwards and stopping at the entry
// that passes the columns left. At 78 of 80 two columns are left, so the third narrow entry from
// the end stops the count: index 1, three columns, 77 to 79. When everything fits, the range
// starts at the cursor and the index is 0.
TEST(PreeditRange, FitsFromTheCursorOrEndsInTheLastColumn) {
  struct Case {
    const char* name;
    uint16_t cursor_x;
    uint16_t columns;
    std::vector<PreeditEntry> entries;
    PreeditRange want;
  };
  // n takes one column and w two, so {n, w} at column 7 of 10 fills 7 to 9 exactly.
  const PreeditEntry n{'a', false};
  const PreeditEntry w{0x4E2D, true};
  const Case cases[] = {
      {"four narrow at 78 of 80", 78, 80, {n, n, n, n}, {3, 77, 79, 1}},
      {"fits from the cursor", 2, 10, {n, n, n}, {3, 2, 4, 0}},
      {"wide entries shift left to end in the last column", 5, 10, {w, w, w}, {3, 4, 9, 0}},
      {"the first entry that does not fit starts it", 7, 10, {w, w, w}, {3, 6, 9, 1}},
      {"exactly fits", 7, 10, {n, w}, {3, 7, 9, 0}},
      {"empty", 4, 10, {}, {3, 4, 4, 0}},
  };
  for (const Case& c : cases) {
    const PreeditRange got = cursor_cells_preedit_range(c.cursor_x, 3, c.columns, c.entries);
    EXPECT_EQ(got.first, c.want.first) << c.name;
    EXPECT_EQ(got.last, c.want.last) << c.name;
    EXPECT_EQ(got.first_index, c.want.first_index) << c.name;
  }
}

// Adds only the suite's name; config_, state_, input_, rebuild_ and the helpers come from the
// shared base.
class CursorCells : public testing::CellRebuildTest {};

TEST_F(CursorCells, ABlockCursorGoesBehindTheTextAndSetsTheUniforms) {
  config_.cursor_opacity = 0.5;
  open(6, 2);
  feed("ab\x1b[1;2H");
  frame();
  ASSERT_EQ(behind().count, 1u);
  EXPECT_EQ(front().count, 0u);
  const CellText& cursor = behind()[0];
  EXPECT_TRUE(same_glyph(cursor, sprite(font::SpecialSprite::cursor_rect)));
  EXPECT_EQ(cursor.grid_pos[0], 1);
  EXPECT_EQ(cursor.grid_pos[1], 0);
  EXPECT_EQ(cursor.bools, kCellTextCursor);
  EXPECT_EQ(text_color(cursor), state_.foreground);
  // Half of 255 is 127.5, and the expected alpha is rounded up.
  EXPECT_EQ(cursor.color[3], 128);
  EXPECT_EQ(rebuild_.uniforms.cursor_pos[0], 1);
  EXPECT_EQ(rebuild_.uniforms.cursor_pos[1], 0);
  EXPECT_FALSE(rebuild_.uniforms.cursor_wide);
  // The text under a block cursor takes the background colour here, since no cursor text colour is
  // configured.
  EXPECT_EQ(rebuild_.uniforms.cursor_color[0], state_.background.r);
  EXPECT_EQ(rebuild_.uniforms.cursor_color[3], 255);

  input_.focused = false;
  // Nothing new was fed, so the state is marked dirty by hand before the rebuild. Without focus
  // the same cursor is expected at full alpha, whatever the configured opacity.
  state_.dirty = terminal::RenderDirty::full;
  ASSERT_TRUE(cell_rebuild_cells(rebuild_, state_, input_));
  EXPECT_EQ(behind()[0].color[3], 255);
}

TEST_F(CursorCells, OtherStylesGoInFrontAndLeaveTheBlockUniformsUnset) {
  const std::pair<CursorStyle, font::SpecialSprite> styles[] = {
      {CursorStyle::block_hollow, font::SpecialSprite::cursor_hollow_rect},
      {CursorStyle::bar, font::SpecialSprite::cursor_bar},
      {CursorStyle::underline, font::SpecialSprite::cursor_underline},
  };
  open(6, 2);
  for (auto [style, code] : styles) {
    input_.cursor_style = style;
    // Only the style changes between passes, not the terminal's contents, so each pass marks the
    // whole state dirty.
    state_.dirty = terminal::RenderDirty::full;
    frame();
    EXPECT_EQ(behind().count, 0u);
    ASSERT_EQ(front().count, 1u);
    EXPECT_TRUE(same_glyph(front()[0], sprite(code)));
    EXPECT_EQ(rebuild_.uniforms.cursor_pos[0], kNoCursorPos);
    EXPECT_EQ(rebuild_.uniforms.cursor_pos[1], kNoCursorPos);
  }
}

TEST_F(CursorCells, ACursorOnASpacerTailCoversTheWideCharacter) {
  open(6, 1);
  // The three bytes are U+4E2D in UTF-8, which fills columns 0 and 1. The escape then puts the
  // cursor on column 1, its second half, and the cursor is expected back at column 0, two cells
  // wide.
  feed("\xe4\xb8\xad\x1b[2G");
  frame();
  ASSERT_EQ(behind().count, 1u);
  EXPECT_EQ(behind()[0].grid_pos[0], 0);
  EXPECT_TRUE(same_glyph(behind()[0], sprite(font::SpecialSprite::cursor_rect, 2)));
  EXPECT_EQ(rebuild_.uniforms.cursor_pos[0], 0);
  EXPECT_TRUE(rebuild_.uniforms.cursor_wide);
}

TEST_F(CursorCells, CursorColoursFromTheCellUnderIt) {
  config_.cursor_color = config::TerminalColor{config::TerminalColorKind::cell_foreground, {}};
  config_.cursor_text = config::TerminalColor{config::TerminalColorKind::cell_background, {}};
  open(6, 1);
  // An inverse cell with a red background: cell-foreground is its background.
  feed("\x1b[7;41mX\x1b[1G");
  frame();
  ASSERT_EQ(behind().count, 1u);
  EXPECT_EQ(text_color(behind()[0]), state_.palette[1]);
  // cell-background of an inverse cell is its foreground.
  EXPECT_EQ(rebuild_.uniforms.cursor_color[0], state_.foreground.r);

  // The program's own cursor colour wins.
  term_->terminal().colors.cursor.override_ = config::Rgb{0x10, 0x20, 0x30};
  // Only the override changed since the last frame: nothing was fed, and the test marks nothing
  // dirty.
  frame();
  EXPECT_EQ(text_color(behind()[0]), (config::Rgb{0x10, 0x20, 0x30}));
}

TEST_F(CursorCells, ALockSymbolNoFaceHasIsDrawnAsAPadlock) {
  input_.cursor_style = CursorStyle::lock;
  open(6, 1);
  std::string log = logged([&] { frame(); });
  // The two counts are added because the test leaves open which list holds the lock.
  EXPECT_EQ(behind().count + front().count, 1u) << "the password cursor stays visible";
  EXPECT_EQ(log.find("failed to find lock symbol"), std::string::npos) << log;
}

TEST_F(CursorCells, APreeditHidesTheCellsItCoversAndDrawsUnderlinedGlyphs) {
  open(6, 1);
  feed("\x1b[41mabcdef\x1b[1;3H");
  // The entries take one and two columns, so from the cursor at column 2 they cover 2 to 4 and
  // leave f at 5 in view.
  const PreeditEntry preedit[] = {{'x', false}, {0x4E2D, true}};
  input_.preedit = std::span<const PreeditEntry>(preedit);
  frame();
  EXPECT_EQ(behind().count + front().count, 0u);
  EXPECT_EQ(rebuild_.uniforms.cursor_pos[0], kNoCursorPos);
  for (uint16_t x = 2; x <= 4; ++x) EXPECT_EQ(bg(x, 0), CellBg{}) << x;
  EXPECT_EQ(bg(5, 0).a, 255);
  // Row records: a..b, then the preedit's glyph and underline for x, its
  // glyph and two underlines for the wide entry, then f.
  std::vector<std::pair<uint16_t, bool>> at;  // column, is an underline
  const Glyph underline = sprite(font::SpecialSprite::underline);
  for (const CellText& t : row(0).span()) at.push_back({t.grid_pos[0], same_glyph(t, underline)});
  // The order counts too: a, b and f come first, then each preedit glyph followed by its
  // underlines. The wide entry has one glyph at 3 and underlines at 3 and 4.
  const std::vector<std::pair<uint16_t, bool>> want = {{0, false}, {1, false}, {5, false}, {2, false},
                                                        {2, true},  {3, false}, {3, true},  {4, true}};
  EXPECT_EQ(at, want);
  for (const CellText& t : row(0).span()) {
    if (t.grid_pos[0] >= 2 && t.grid_pos[0] <= 4) {
      EXPECT_EQ(text_color(t), state_.foreground);
    }
  }
}

}  // namespace
}  // namespace plinket::renderer
