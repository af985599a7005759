/*
 * Feeds escape sequences to a small terminal and checks the backgrounds, text records and uniforms
 * that a cell rebuild makes of them. A test sets config_ and input_, opens a terminal, feeds it
 * and calls frame, which snapshots the terminal, rebuilds and marks the state clean. Tests that
 * need a state edited by hand change state_ after a frame, raise its dirty flag again and call
 * cell_rebuild_cells themselves. Expected glyphs are rendered through the same grid, so a match
 * means the same atlas position and size.
 */
#include "engine/renderer/cell_rebuild.h"

#include <gtest/gtest.h>

#include <functional>

#include "engine/base/failing_allocator.h"
#include "engine/renderer/cell_rebuild_test_util.h"

namespace plinket::renderer {
namespace {

using testing::cell_bg;
using testing::same_glyph;
using testing::text_color;

// The lambdas in the colour table take the fixture by reference and cannot reach the protected
// state_ through it, so these getters are public. They read the last snapshot: open puts a fresh
// state in place, so call them after frame.
class CellRebuildRows : public testing::CellRebuildTest {
 public:
  config::Rgb palette(uint8_t i) const { return state_.palette[i]; }
  config::Rgb fg() const { return state_.foreground; }
  config::Rgb bgc() const { return state_.background; }
};

TEST_F(CellRebuildRows, TextBecomesOneQuadPerGlyphWithTheGridsGlyphs) {
  open(6, 2);
  // Without a cursor no quad lands in the two cursor lists, which the last check relies on.
  input_.cursor_visible = false;
  feed("AB");
  frame();
  EXPECT_EQ(rebuild_.uniforms.grid_size[0], 6);
  EXPECT_EQ(rebuild_.uniforms.grid_size[1], 2);
  EXPECT_TRUE(rebuild_.cells_changed);
  // Asserted rather than expected, because the lines below index into the list.
  ASSERT_EQ(row(0).count, 2u);
  const RenderOptions o{.metrics = metrics(), .cell_width = 1};
  const Glyph a = text_glyph('A', o);
  const CellText& first = row(0)[0];
  EXPECT_TRUE(same_glyph(first, a));
  EXPECT_EQ(first.grid_pos[0], 0);
  EXPECT_EQ(first.grid_pos[1], 0);
  EXPECT_EQ(first.bearings[0], a.offset_x);
  EXPECT_EQ(first.bearings[1], a.offset_y);
  EXPECT_EQ(text_color(first), fg());
  EXPECT_EQ(first.color[3], 255);
  EXPECT_EQ(first.atlas, CellTextAtlas::grayscale);
  EXPECT_EQ(first.bools, 0);
  EXPECT_EQ(row(0)[1].grid_pos[0], 1);
  // Alpha 0 marks a cell that has no background of its own.
  EXPECT_EQ(bg(0, 0).a, 0);
  EXPECT_EQ(row(1).count, 0u);
  EXPECT_EQ(behind().count + front().count, 0u);
}

TEST_F(CellRebuildRows, ColourRules) {
  struct Case {
    const char* name;
    std::string_view bytes;
    std::optional<config::BoldColor> bold_color;
    // Expected background and text colour; the getters fill in palette and defaults.
    std::function<CellBg(CellRebuildRows&)> want_bg;
    // Called after frame: open replaces state_ for each case, so the colours are not known yet
    // when the table is built.
    std::function<config::Rgb(CellRebuildRows&)> want_fg;
    uint8_t fg_alpha = 255;
  };
  const config::BoldColor red{config::BoldColorKind::color, {0xFF, 0, 0}};
  const config::BoldColor bright{config::BoldColorKind::bright, {}};
  // Bold moves a low palette colour to its bright half, 3 to 3 + 8 = 11, even when a fixed bold
  // colour is set; that fixed colour only replaces the default foreground. The default foreground
  // has no palette index, so the bright setting leaves it as it is. A full block also paints the
  // cell behind it in its own colour, with alpha 0 unless the cell is inverse.
  const Case cases[] = {
      {"plain", "X", {}, [](auto&) { return CellBg{0, 0, 0, 0}; }, [](auto& t) { return t.fg(); }},
      {"bold palette 3 with a bold colour is 11", "\x1b[1;33mX", red, [](auto&) { return CellBg{}; },
       [](auto& t) { return t.palette(11); }},
      {"bold without colour, bright, keeps the default", "\x1b[1mX", bright, [](auto&) { return CellBg{}; },
       [](auto& t) { return t.fg(); }},
      {"bold without colour takes a bold colour", "\x1b[1mX", red, [](auto&) { return CellBg{}; },
       [](auto&) { return config::Rgb{0xFF, 0, 0}; }},
      {"inverse swaps the defaults, opaque", "\x1b[7mX", {}, [](auto& t) { return cell_bg(t.fg(), 255); },
       [](auto& t) { return t.bgc(); }},
      {"an explicit background is opaque", "\x1b[41mX", {}, [](auto& t) { return cell_bg(t.palette(1), 255); },
       [](auto& t) { return t.fg(); }},
      {"rgb foreground", "\x1b[38;2;1;2;3mX", {}, [](auto&) { return CellBg{}; },
       [](auto&) { return config::Rgb{1, 2, 3}; }},
      {"a full block paints its colour without alpha", "\x1b[32m\u2588", {},
       [](auto& t) { return cell_bg(t.palette(2), 0); }, [](auto& t) { return t.palette(2); }},
      {"an inverse full block is drawn in the background", "\x1b[7m\u2588", {},
       [](auto& t) { return cell_bg(t.bgc(), 255); }, [](auto& t) { return t.bgc(); }},
      {"faint text takes the faint alpha", "\x1b[2mX", {}, [](auto&) { return CellBg{}; },
       [](auto& t) { return t.fg(); }, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts from defaults so that the bold colour of one case does not reach the next.
    config_ = {};
    config_.bold_color = c.bold_color;
    // Set for every case, so the cases expecting 255 also show that text which is not faint
    // ignores it.
    config_.faint_opacity = 100;
    input_.cursor_visible = false;
    // The terminal and the state are new for each case but rebuild_ is kept, so a case must
    // overwrite the cell left by the one before.
    open(4, 1);
    feed(c.bytes);
    frame();
    EXPECT_EQ(bg(0, 0), c.want_bg(*this));
    const auto records = records_at(0, 0);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(text_color(records[0]), c.want_fg(*this));
    EXPECT_EQ(records[0].color[3], c.fg_alpha);
  }
}

TEST_F(CellRebuildRows, BackgroundOpacityAppliesToExplicitBackgroundsOnly) {
  config_.background_opacity = 0.5;
  config_.background_opacity_cells = true;
  input_.cursor_visible = false;
  open(4, 1);
  feed("\x1b[41mX\x1b[0mY\x1b[7mZ");
  frame();
  // Half of 255 is 127.5, and the alpha expected is the whole part, 127.
  EXPECT_EQ(bg(0, 0), cell_bg(palette(1), 127));
  EXPECT_EQ(bg(1, 0).a, 0);
  // The inverse cell has no explicit background, so the opacity does not apply and it stays
  // opaque.
  EXPECT_EQ(bg(2, 0), cell_bg(fg(), 255));
}

TEST_F(CellRebuildRows, SelectionAndSearchMatchesRecolourCellsAndASpacerTailFollowsItsWideCell) {
  config_.search_background = {config::TerminalColorKind::color, {9, 9, 9}};
  config_.search_foreground = {config::TerminalColorKind::cell_background, {}};
  input_.cursor_visible = false;
  open(8, 1);
  // The literal is split because a and b are hex digits and would otherwise be read as part of the
  // escape before them. The wide character takes columns 0 and 1, then a is at 2, b at 3 and c at
  // 4.
  feed("\xe4\xb8\xad" "ab\x1b[42mc");
  frame();
  // The span covers column 0 only, so column 1 can look selected only by following the wide
  // character.
  state_.row_list.selection[0] = terminal::SelectionSpan{0, 0};
  const terminal::Highlight match{3, 3, 0};
  ASSERT_TRUE(terminal::arena_list_append(state_.row_list.highlights[0], state_.row_list.arena[0], c_allocator(),
                                          match));
  // The frame above left everything clean, so both the row and the whole state have to be marked
  // again. Calling the rebuild directly then uses the edited state without taking a new snapshot.
  state_.row_list.dirty[0] = true;
  state_.dirty = terminal::RenderDirty::partial;
  ASSERT_TRUE(cell_rebuild_cells(rebuild_, state_, input_));
  // Selected without selection colours: default background text on the default foreground.
  EXPECT_EQ(bg(0, 0), cell_bg(fg(), 255));
  EXPECT_EQ(bg(1, 0), cell_bg(fg(), 255));
  EXPECT_EQ(text_color(records_at(0, 0).at(0)), bgc());
  EXPECT_EQ(bg(2, 0).a, 0);
  EXPECT_EQ(bg(3, 0), (CellBg{9, 9, 9, 255}));
  // cell-background of a cell without one is the default background.
  EXPECT_EQ(text_color(records_at(3, 0).at(0)), bgc());
  EXPECT_EQ(bg(4, 0), cell_bg(palette(2), 255));
}

TEST_F(CellRebuildRows, DecorationsInDrawingOrderAndHoveredLinks) {
  input_.cursor_visible = false;
  open(6, 1);
  // A has a single underline, strikethrough and overline, B a curly underline, and C is invisible
  // but underlined.
  feed("\x1b[4;9;53mA\x1b[0m\x1b[4:3mB\x1b[0;8;4mC");
  CellLinkSet links;
  ASSERT_TRUE(cell_link_set_insert(links, c_allocator(), 0, 0));
  ASSERT_TRUE(cell_link_set_insert(links, c_allocator(), 1, 0));
  // The input only points at the set, so the set has to live until frame has run.
  input_.link_cells = &links;
  frame();
  const auto a = records_at(0, 0);
  ASSERT_EQ(a.size(), 4u);
  // A hovered link doubles a single underline that is already there, while the curly one of B
  // gives way to a single one. Lines under and over the text come before the glyph, and the
  // strikethrough comes after it so that it crosses the letter.
  EXPECT_TRUE(same_glyph(a[0], sprite(font::SpecialSprite::underline_double)));
  EXPECT_TRUE(same_glyph(a[1], sprite(font::SpecialSprite::overline)));
  EXPECT_TRUE(same_glyph(a[2], text_glyph('A', {.metrics = metrics(), .cell_width = 1})));
  EXPECT_TRUE(same_glyph(a[3], sprite(font::SpecialSprite::strikethrough)));
  const auto b = records_at(1, 0);
  ASSERT_EQ(b.size(), 2u);
  EXPECT_TRUE(same_glyph(b[0], sprite(font::SpecialSprite::underline)));
  // Invisible: its background only.
  EXPECT_TRUE(records_at(2, 0).empty());
  cell_link_set_deinit(links, c_allocator());
}

TEST_F(CellRebuildRows, BoxDrawingIsASpriteMarkedAsAGraphicsElement) {
  input_.cursor_visible = false;
  open(4, 1);
  feed("\u2500a");
  frame();
  const auto line = records_at(0, 0);
  ASSERT_EQ(line.size(), 1u);
  // The sprite code of a box drawing character is its codepoint, so no font face is involved.
  EXPECT_TRUE(same_glyph(line[0], sprite(font::SpecialSprite(0x2500))));
  EXPECT_EQ(line[0].bools, kCellTextGraphics);
  EXPECT_EQ(records_at(1, 0).at(0).bools, 0);
}

// Placeholder cells show their image: neither the placeholder nor its row
// and column diacritics are drawn, while the text beside them is.
TEST_F(CellRebuildRows, KittyPlaceholderCellsDrawNoGlyphs) {
  input_.cursor_visible = false;
  open(6, 1);
  // The two diacritics combine with the first placeholder and take no column: the placeholders are
  // at 0 to 2 and the letter at 3.
  feed("\U0010EEEE\u0305\u030D\U0010EEEE\U0010EEEEa");
  frame();
  for (uint16_t x = 0; x < 3; ++x) EXPECT_TRUE(records_at(x, 0).empty()) << "column " << x;
  EXPECT_EQ(records_at(3, 0).size(), 1u);
}

TEST_F(CellRebuildRows, ANarrowSymbolSpansTwoCellsOnlyBeforeASpace) {
  input_.cursor_visible = false;
  open(6, 1);
  // An arrow before a space, one before a letter, and one after another symbol.
  feed("\u2192 \u2192x\u2192\u2192");
  frame();
  // Only the constraint differs between the two expectations; the cell width stays 1 in both.
  RenderOptions two{.metrics = metrics(), .constraint = kConstraintSymbol, .cell_width = 1, .constraint_width = 2};
  RenderOptions one = two;
  one.constraint_width = 1;
  EXPECT_TRUE(same_glyph(records_at(0, 0).at(0), text_glyph(0x2192, two)));
  EXPECT_TRUE(same_glyph(records_at(2, 0).at(0), text_glyph(0x2192, one)));
  // Column 5 is also the last one, so there is no cell to its right to spread into.
  EXPECT_TRUE(same_glyph(records_at(5, 0).at(0), text_glyph(0x2192, one)));
}

TEST_F(CellRebuildRows, PaddingExtendsOnlyPastRowsFullOfExplicitBackgrounds) {
  struct Case {
    const char* name;
    std::string_view bytes;
    uint8_t want;
  };
  // Erasing the screen with a background set fills the cells with that background, so each
  // coloured case starts with both rows full. Left and right are expected every time; the top row
  // decides up and the bottom row down. The powerline glyph sits on a red cell like its
  // neighbours, so it is the glyph itself that stops the extension down.
  const Case cases[] = {
      {"both rows coloured", "\x1b[41m\x1b[2J", kPaddingExtendLeft | kPaddingExtendRight | kPaddingExtendUp |
                                                    kPaddingExtendDown},
      {"one default cell on the top row", "\x1b[41m\x1b[2J\x1b[0m\x1b[1;3HX",
       kPaddingExtendLeft | kPaddingExtendRight | kPaddingExtendDown},
      {"a powerline glyph on the bottom row", "\x1b[41m\x1b[2J\x1b[2;1H\ue0b0",
       kPaddingExtendLeft | kPaddingExtendRight | kPaddingExtendUp},
      {"default rows", "", kPaddingExtendLeft | kPaddingExtendRight},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    config_.window_padding_color = PaddingColor::extend;
    input_.cursor_visible = false;
    open(4, 2);
    feed(c.bytes);
    frame();
    EXPECT_EQ(rebuild_.uniforms.padding_extend, c.want);
  }
}

TEST_F(CellRebuildRows, APartialRebuildTouchesOnlyDirtyRows) {
  input_.cursor_visible = false;
  open(4, 3);
  feed("a\r\nb\r\nc");
  frame();
  ASSERT_EQ(row(0).count, 1u);
  // A row the snapshot did not mark is left alone, even if its records were changed.
  rebuild_.contents.text[cell_contents_row_list(0)].count = 0;
  // Moves to the second row and writes over its b, which takes that row from one record to two.
  feed("\x1b[2;1Hxy");
  frame();
  EXPECT_EQ(row(0).count, 0u);
  EXPECT_EQ(row(1).count, 2u);
  EXPECT_EQ(row(2).count, 1u);
  // A flag left set would make a later partial rebuild redo that row.
  for (uint32_t i = 0; i < state_.row_list.count; ++i) EXPECT_FALSE(state_.row_list.dirty[i]);
}

TEST_F(CellRebuildRows, AFailedRowIsLoggedAndBlankedAndAFailedCacheCopyIsUsedUncached) {
  // Index 0 makes the shaper's first allocation fail, while the rebuild's own store keeps a
  // working allocator.
  FailingAllocator shaper_memory{.fail_index = 0};
  shaper_.allocator = shaper_memory.allocator();
  input_.cursor_visible = false;
  open(4, 2);
  feed("\x1b[41mab");
  std::string log = logged([&] { frame(); });
  EXPECT_NE(log.find("error building row y=0 err=error.OutOfMemory"), std::string::npos) << log;
  // The cell was written with a red background, so an empty one shows that the failure blanks
  // backgrounds as well as text.
  EXPECT_EQ(bg(0, 0), CellBg{});
  EXPECT_EQ(row(0).count, 0u);
  shaper_.allocator = c_allocator();

  FailingAllocator memory;
  // Released before the allocator is swapped, so that memory goes back to the allocator it came
  // from. The next frame then has to fill the rows again with no new input.
  cell_rebuild_deinit(rebuild_);
  rebuild_.allocator = memory.allocator();
  frame();
  EXPECT_EQ(row(0).count, 2u);
  // The count so far is the index of the next allocation, so what already succeeded stays and the
  // next request fails.
  memory.fail_index = memory.allocations;
  feed("\r\ncd");
  log = logged([&] { frame(); });
  EXPECT_NE(log.find("error caching font shaping results err=error.OutOfMemory"), std::string::npos) << log;
  EXPECT_EQ(row(1).count, 2u);
  // The failing allocator is local to this test: its memory is released and the lasting one put
  // back before TearDown uses rebuild_.
  cell_rebuild_deinit(rebuild_);
  rebuild_.allocator = c_allocator();
}

TEST_F(CellRebuildRows, RebuildingAnUnchangedScreenAllocatesNothing) {
  FailingAllocator store;
  FailingAllocator shaper_memory;
  rebuild_.allocator = store.allocator();
  shaper_.allocator = shaper_memory.allocator();
  open(8, 3);
  feed("ab\x1b[1mcd\r\n\u2192 x\r\n\xe4\xb8\xad!");
  frame();
  const size_t before = store.allocations + shaper_memory.allocations;
  // Forces every row to be rebuilt although nothing on screen changed.
  state_.dirty = terminal::RenderDirty::full;
  ASSERT_TRUE(cell_rebuild_cells(rebuild_, state_, input_));
  EXPECT_EQ(store.allocations + shaper_memory.allocations, before);
  // The screen shows eight characters, so this rules out passing merely because the rebuild
  // produced nothing.
  EXPECT_GT(cell_contents_text_count(rebuild_.contents), 6u);
  cell_rebuild_deinit(rebuild_);
  rebuild_.allocator = c_allocator();
  shaper_.allocator = c_allocator();
}

TEST_F(CellRebuildRows, AResizeToNoRowsKeepsTheCursorLists) {
  open(4, 2);
  frame();
  // Only the row count changes; row_list still holds the rows of the first frame, so the rebuild
  // must go by the count.
  state_.rows = 0;
  state_.dirty = terminal::RenderDirty::full;
  ASSERT_TRUE(cell_rebuild_cells(rebuild_, state_, input_));
  // The list behind the text and the one in front remain, with no row lists between them.
  EXPECT_EQ(cell_contents_list_count(rebuild_.contents), 2u);
  EXPECT_EQ(rebuild_.uniforms.grid_size[1], 0);
  EXPECT_EQ(cell_contents_text_count(rebuild_.contents), 0u);
}

}  // namespace
}  // namespace plinket::renderer
