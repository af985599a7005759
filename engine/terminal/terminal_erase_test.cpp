/*
 * Runs line and display erases on small terminals and compares the rows, cursor and history length
 * that result. Plain cell behaviour is checked through tables, while prompts, scrollback, image
 * placements and failing allocations have tests of their own. The placement tests share a fixture
 * that already has history rows, so that a placement can lie in the history, in the active area or
 * across both. The last tests call the region clear and the wrap reset directly, without an erase
 * mode around them.
 */
#include "engine/terminal/terminal_erase.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/base/global_state.h"
#include "engine/terminal/containers/indexed_map.h"
#include "engine/terminal/kitty/kitty_image_storage.h"
#include "engine/terminal/kitty/kitty_placement_test_util.h"
#include "engine/terminal/page/page_list.h"
#include "engine/terminal/screen/screen_clear.h"
#include "engine/terminal/screen/screen_cursor.h"
#include "engine/terminal/screen/screen_cursor_reset_wrap.h"
#include "engine/terminal/terminal_probe_test_util.h"

namespace plinket::terminal {
namespace terminal_erase_test {

using Rows = std::vector<std::string>;

// Expected rows read text|flags|widths, with one width character per cell up to the last one in
// use: 1 narrow, 2 wide, t for the tail of a wide character. The cursor is "x,y" from zero.
struct Case {
  std::string_view name;
  std::vector<ProbeOp> script;
  Rows expected_rows;
  std::string_view cursor;
};

// Each case gets a new terminal, so cases cannot affect one another and may be reordered; the
// trace names the one that failed.
void expect_cases(std::span<const Case> cases, uint16_t cols, uint16_t rows) {
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name));
    TestTerminal t(cols, rows);
    probe_run(t.terminal, c.script);
    ProbeState state = probe_state(t.terminal);
    EXPECT_EQ(state.rows, c.expected_rows);
    EXPECT_EQ(state.cursor, c.cursor);
  }
}

// Nine letters on six columns give abcdef and ghi joined by a soft wrap. Erasing right from column
// 3 leaves abc, and both rows lose their link; erasing left keeps it, since f still runs on into
// g. Six letters leave the cursor on column 5 with a wrap pending, so erasing right there blanks
// the f. A wide character after abcde does not fit in the last column and goes to row 1, leaving a
// spacer head behind.
TEST(TerminalEraseLine, Modes) {
  const Case cases[] = {
      {"right", {op_print(U"abcdef"), op_cursor(2, 0), op_erase_line(EraseLineMode::right)}, {"ab||11", "||"}, "2,0"},
      {"left", {op_print(U"abcdef"), op_cursor(2, 0), op_erase_line(EraseLineMode::left)},
       {"   def||111111", "||"}, "2,0"},
      {"complete", {op_print(U"abcdef"), op_cursor(2, 0), op_erase_line(EraseLineMode::complete)}, {"||", "||"},
       "2,0"},
      {"right on a spacer tail blanks both halves",
       {op_print(U"a\u4E00b"), op_cursor(2, 0), op_erase_line(EraseLineMode::right)}, {"a||1", "||"}, "2,0"},
      {"left on a wide character blanks its tail",
       {op_print(U"a\u4E00b"), op_cursor(1, 0), op_erase_line(EraseLineMode::left)}, {"   b||1111", "||"}, "1,0"},
      {"right breaks the soft-wrap link", {op_print(U"abcdefghi"), op_cursor(3, 0), op_erase_line(EraseLineMode::right)},
       {"abc||111", "ghi||111"}, "3,0"},
      {"complete breaks the soft-wrap link",
       {op_print(U"abcdefghi"), op_cursor(3, 0), op_erase_line(EraseLineMode::complete)}, {"||", "ghi||111"}, "3,0"},
      {"left keeps the soft-wrap link", {op_print(U"abcdefghi"), op_cursor(3, 0), op_erase_line(EraseLineMode::left)},
       {"    ef|wrap|111111", "ghi|cont|111"}, "3,0"},
      {"right clears pending wrap", {op_print(U"abcdef"), op_erase_line(EraseLineMode::right)},
       {"abcde||11111", "||"}, "5,0"},
      {"a spacer head left at the end goes with the wrap",
       {op_print(U"abcde\u4E00"), op_cursor(2, 0), op_erase_line(EraseLineMode::right)}, {"ab||11", "\u4E00||2t"},
       "2,0"},
      {"DECSEL spares protected cells",
       {op_print(U"ab"), op_protect(true), op_print(U"cd"), op_protect(false), op_print(U"ef"), op_cursor(0, 0),
        op_erase_line(EraseLineMode::complete, true)},
       {"  cd||1111", "||"}, "0,0"},
      {"plain EL erases protected cells",
       {op_protect(true), op_print(U"abc"), op_cursor(0, 0), op_erase_line(EraseLineMode::complete)}, {"||", "||"},
       "0,0"},
  };
  expect_cases(cases, 6, 2);
}

// The erase is not selective here; the screen's ISO mode alone has to save a and b, while c and d
// go.
TEST(TerminalEraseLine, IsoProtectionSparesProtectedCellsForPlainErase) {
  TestTerminal t(6, 1);
  t.terminal.active->protected_mode = ProtectedMode::iso;
  probe_run(t.terminal, {op_protect(true), op_print(U"ab"), op_protect(false), op_print(U"cd"), op_cursor(0, 0),
                         op_erase_line(EraseLineMode::complete)});
  EXPECT_EQ(probe_state(t.terminal).rows, (Rows{"ab||11"}));
}

TEST(TerminalEraseLine, UnknownModeIsLoggedAndChangesNothing) {
  // Sends the log to stderr, where the capture below can read it.
  global_state().log_destinations = LogDestinations{LogDestinations::kStderr};
  TestTerminal t(6, 1);
  probe_run(t.terminal, {op_print(U"abc"), op_cursor(1, 0)});
  ::testing::internal::CaptureStderr();
  terminal_erase_line(t.terminal, EraseLineMode::right_unless_pending_wrap, false);
  // 9 has no name in the enum, so the message falls back to the decimal number.
  terminal_erase_line(t.terminal, EraseLineMode(9), false);
  std::string log = ::testing::internal::GetCapturedStderr();
  EXPECT_THAT(log, ::testing::HasSubstr("unimplemented erase line mode: .right_unless_pending_wrap"));
  EXPECT_THAT(log, ::testing::HasSubstr("unimplemented erase line mode: 9"));
  EXPECT_EQ(probe_state(t.terminal).rows, (Rows{"abc||111"}));
}

// The erase is not part of the script: the test calls it directly after the script has run, with
// this mode and flag.
struct DisplayCase {
  std::string_view name;
  std::vector<ProbeOp> script;
  EraseDisplayMode mode;
  bool selective;
  Rows expected_rows;
  std::string_view cursor;
};

TEST(TerminalEraseDisplay, Modes) {
  // Eleven letters on four columns fill abcd and efgh and leave ijk on the last row, all one
  // soft-wrapped line. The cases below build on these rows unless they bring their own script.
  const std::vector<ProbeOp> filled = {op_print(U"abcdefghijk")};
  auto with = [&filled](std::vector<ProbeOp> more) {
    std::vector<ProbeOp> script = filled;
    script.insert(script.end(), more.begin(), more.end());
    return script;
  };
  // Erasing below from column 1 of row 1 leaves e, which still continues row 0 but no longer wraps
  // onward. Erasing above blanks row 0 and the cells through the cursor, yet row 1 keeps both
  // flags. A selective complete erase also keeps wrap flags, so row 1 shows only cont. Selective
  // below drops the link of row 0, because the cursor's row goes through the line erase, which
  // resets the wrap.
  const DisplayCase cases[] = {
      {"below", with({op_cursor(1, 1)}), EraseDisplayMode::below, false, {"abcd|wrap|1111", "e|cont|1", "||"}, "1,1"},
      {"below on the last row erases only the rest of the row", with({op_cursor(1, 2)}), EraseDisplayMode::below, false,
       {"abcd|wrap|1111", "efgh|wrap cont|1111", "i|cont|1"}, "1,2"},
      {"above", with({op_cursor(1, 1)}), EraseDisplayMode::above, false,
       {"||", "  gh|wrap cont|1111", "ijk|cont|111"}, "1,1"},
      {"above on the first row erases through the cursor cell", with({op_cursor(1, 0)}), EraseDisplayMode::above,
       false, {"  cd|wrap|1111", "efgh|wrap cont|1111", "ijk|cont|111"}, "1,0"},
      {"complete keeps the cursor in place", with({op_cursor(1, 1)}), EraseDisplayMode::complete, false,
       {"||", "||", "||"}, "1,1"},
      {"complete clears pending wrap", {op_print(U"abcdefghijkl")}, EraseDisplayMode::complete, false,
       {"||", "||", "||"}, "3,2"},
      {"selective complete spares protected cells",
       {op_print(U"a"), op_protect(true), op_print(U"b"), op_protect(false), op_print(U"cdefgh"), op_cursor(0, 2),
        op_protect(true), op_print(U"x"), op_protect(false)},
       EraseDisplayMode::complete, true, {" b|wrap|11", "|cont|", "x||1"}, "1,2"},
      {"selective below spares protected cells",
       {op_protect(true), op_print(U"ab"), op_protect(false), op_print(U"cdef"), op_cursor(0, 0)},
       EraseDisplayMode::below, true, {"ab||11", "||", "||"}, "0,0"},
  };
  for (const DisplayCase& c : cases) {
    SCOPED_TRACE(std::string(c.name));
    TestTerminal t(4, 3);
    probe_run(t.terminal, c.script);
    terminal_erase_display(t.terminal, c.mode, c.selective);
    ProbeState state = probe_state(t.terminal);
    EXPECT_EQ(state.rows, c.expected_rows);
    EXPECT_EQ(state.cursor, c.cursor);
    // None of these rows is marked as a prompt, so a complete erase must not push anything into
    // the scrollback.
    EXPECT_EQ(state.history, 0u);
  }
}

// Blank cells carry the background colour as their content, so the colour is read from the cells
// themselves, including those on the third row, which was never written to.
TEST(TerminalEraseDisplay, CompletePaintsEveryRowWithTheCursorBackground) {
  TestTerminal t(4, 3);
  probe_run(t.terminal, {op_print(U"abcdef")});
  Screen& screen = *t.terminal.active;
  screen.cursor.style.bg_color = style_color_palette(1);
  // The style field was set directly, so the cursor's style has to be updated before the erase
  // uses it.
  ASSERT_TRUE(screen_update_cursor_style(screen));
  terminal_erase_display(t.terminal, EraseDisplayMode::complete, false);
  for (uint16_t y = 0; y < 3; ++y) {
    Pin pin = page_list_pin(screen.pages, Point{0, y, PointTag::active}).value();
    const Page& page = page_node_page(*pin.node);
    const Cell* cells = row_cells(page, page_row(page, pin.y));
    for (uint16_t x = 0; x < 4; ++x) {
      EXPECT_EQ(cells[x].content_tag, ContentTag::bg_color_palette) << x << "," << y;
      EXPECT_EQ(cells[x].palette_index(), 1u) << x << "," << y;
    }
  }
}

TEST(TerminalEraseDisplay, CompleteReleasesImagesThatNothingShows) {
  TestTerminal t(4, 2);
  Screen& screen = *t.terminal.active;
  KittyImageStorage& images = screen.images;
  // Three images go straight into the map without placements. Removing one moves the last into its
  // slot, so a loop that stepped on after each removal would leave one behind.
  for (uint32_t id : {7u, 8u, 9u}) {
    ASSERT_TRUE(indexed_map_put(images.images, screen.allocator, id, KittyImage{.id = id}));
  }
  const uint64_t revision = images.revision;
  const uint64_t stamp = images.change_stamp;
  terminal_erase_display(t.terminal, EraseDisplayMode::complete, false);
  EXPECT_EQ(images.images.count, 0u);
  EXPECT_GT(images.revision, revision);
  EXPECT_NE(images.change_stamp, stamp);
}

// Counts y from the first history row, unlike the probe's rows, so content that scrolled away can
// still be read.
std::string screen_row_text(Terminal& terminal, uint32_t y) {
  Pin pin = page_list_pin(terminal.active->pages, Point{0, y, PointTag::screen}).value();
  const Page& page = page_node_page(*pin.node);
  return probe_row(page, page_row(page, pin.y));
}

// Sets by hand what a prompt sequence would leave: the mark on the row and the screen's note that
// prompts occur. Both are needed for the content to be saved.
void mark_prompt(Terminal& terminal, uint16_t y) {
  Pin pin = page_list_pin(terminal.active->pages, Point{0, y, PointTag::active}).value();
  page_row(page_node_page(*pin.node), pin.y).semantic_prompt = SemanticPrompt::prompt;
  terminal.active->semantic_seen = true;
}

// The prompt on row 1 is the lowest text, so rows 0 and 1 move into the history and the two blank
// rows below them do not. The cursor was at column 3 of row 1 and has to stay there.
TEST(TerminalEraseDisplay, CompleteBelowAPromptMovesTheContentIntoHistory) {
  TestTerminal t(4, 4);
  probe_run(t.terminal, {op_print(U"out"), op_cursor(0, 1), op_print(U"$ x")});
  mark_prompt(t.terminal, 1);
  terminal_erase_display(t.terminal, EraseDisplayMode::complete, false);
  ProbeState state = probe_state(t.terminal);
  EXPECT_EQ(state.history, 2u);
  EXPECT_EQ(state.rows, (Rows{"||", "||", "||", "||"}));
  EXPECT_EQ(state.cursor, "3,1");
  EXPECT_EQ(screen_row_text(t.terminal, 0), "out||111");
  EXPECT_EQ(screen_row_text(t.terminal, 1), "$ x|prompt|111");
  EXPECT_TRUE(t.terminal.flags.dirty_clear);
  // The cursor writes where it stands.
  probe_run(t.terminal, {op_print(U"y")});
  // The printed letter shows that the cursor's row and cell pointers were renewed. With stale ones
  // it would land in the history instead.
  EXPECT_EQ(probe_state(t.terminal).rows[1], "   y||1111");
}

TEST(TerminalEraseDisplay, CompleteWithoutAPromptAsTheLowestTextErasesTheContent) {
  struct PromptCase {
    std::string_view name;
    bool semantic_seen;
    bool output_below;
  };
  // In the first case row 1 holds plain output below the prompt on row 0, and that row decides. In
  // the second the prompt is the lowest text, but the screen has not noted any prompt sequence.
  const PromptCase cases[] = {
      {"output below the prompt", true, true},
      {"no prompt sequences seen", false, false},
  };
  for (const PromptCase& c : cases) {
    SCOPED_TRACE(std::string(c.name));
    TestTerminal t(4, 4);
    probe_run(t.terminal, {op_print(U"$ ls"), op_cursor(0, 1)});
    if (c.output_below) probe_run(t.terminal, {op_print(U"a b")});
    mark_prompt(t.terminal, 0);
    // Comes after mark_prompt, which sets the flag to true.
    t.terminal.active->semantic_seen = c.semantic_seen;
    terminal_erase_display(t.terminal, EraseDisplayMode::complete, false);
    ProbeState state = probe_state(t.terminal);
    EXPECT_EQ(state.history, 0u);
    EXPECT_EQ(state.rows, (Rows{"||", "||", "||", "||"}));
  }
}

// Five line feeds on the bottom row of three push five rows into the history. The new text is
// written afterwards, so rows 0 and 2 have something that must survive.
TEST(TerminalEraseDisplay, ScrollbackRemovesAllHistoryAndKeepsTheActiveArea) {
  TestTerminal t(4, 3);
  probe_run(t.terminal, {op_print(U"old"), op_cursor(0, 2)});
  for (int i = 0; i < 5; ++i) probe_run(t.terminal, {op_index()});
  probe_run(t.terminal, {op_cursor(0, 0), op_print(U"top"), op_cursor(0, 2), op_print(U"end")});
  ASSERT_EQ(probe_state(t.terminal).history, 5u);
  terminal_erase_display(t.terminal, EraseDisplayMode::scrollback, false);
  ProbeState state = probe_state(t.terminal);
  EXPECT_EQ(state.history, 0u);
  EXPECT_EQ(state.rows, (Rows{"top||111", "||", "end||111"}));
  EXPECT_EQ(state.cursor, "3,2");
  // Without history it changes nothing.
  terminal_erase_display(t.terminal, EraseDisplayMode::scrollback, false);
  EXPECT_EQ(probe_state(t.terminal).rows, state.rows);
}

// A 4 × 3 terminal with three history rows and cells of 10 × 20 pixels.
struct PlacementFixture {
  // Declared before the two references, which bind to its screen as the members are initialised in
  // order.
  TestTerminal t{4, 3};
  Screen& screen = *t.terminal.active;
  KittyImageStorage& storage = screen.images;

  PlacementFixture() {
    test_set_cell_size(t.terminal);
    // Three line feeds on the last row give three history rows.
    probe_run(t.terminal, {op_cursor(0, 2), op_index(), op_index(), op_index()});
  }
  // Image `id` (one cell wide, `rows` high) shown at `at`.
  KittyPlacementKey place(uint32_t id, Point at, uint32_t rows = 1) {
    // Cells are 20 pixels high, so an image for two rows is 40 pixels high and 10 wide.
    test_store_image(screen, id, 10, rows * 20);
    return test_place(screen, id, 1, at, test_cells(1, rows));
  }
  bool has_image(uint32_t id) const { return indexed_map_get(storage.images, id) != nullptr; }
};

TEST(TerminalEraseDisplay, CompleteRemovesThePlacementsItClearsAndTheImagesNothingShows) {
  PlacementFixture f;
  // Image 1 lies in the active area and image 2 on the first history row. Image 3 starts on the
  // last history row and is two rows high, so its lower half reaches active row 0. Image 4 is
  // stored but not placed.
  const KittyPlacementKey active = f.place(1, {0, 1});
  const KittyPlacementKey history = f.place(2, {0, 0, PointTag::history});
  const KittyPlacementKey reaching_in = f.place(3, {1, 2, PointTag::history}, 2);
  test_store_image(f.screen, 4, 10, 20);
  const size_t tracked = test_tracked_pins(f.screen);
  const uint64_t revision = f.storage.revision;
  const uint64_t stamp = f.storage.change_stamp;

  terminal_erase_display(f.t.terminal, EraseDisplayMode::complete, false);
  // The helper gives "gone" for a removed placement, "history" for one above the active area, and
  // otherwise its cell as "x,y".
  EXPECT_EQ(test_placement_at(f.screen, active), "gone");
  EXPECT_EQ(test_placement_at(f.screen, history), "history");
  EXPECT_EQ(test_placement_at(f.screen, reaching_in), "gone");
  // The two removed placements gave their pins back; one left tracked would show here as a higher
  // count.
  EXPECT_EQ(test_tracked_pins(f.screen), tracked - 2);
  EXPECT_FALSE(f.has_image(1));
  EXPECT_TRUE(f.has_image(2));
  EXPECT_FALSE(f.has_image(3));
  EXPECT_FALSE(f.has_image(4));
  // Only image 2 is left, and the byte total has dropped to its share.
  EXPECT_EQ(f.storage.total_bytes, 4u);
  // Two placements and three images went, but the storage is marked changed once for all of them.
  EXPECT_EQ(f.storage.revision, revision + 1);
  EXPECT_NE(f.storage.change_stamp, stamp);
  EXPECT_TRUE(f.t.terminal.flags.dirty_clear);
}

TEST(TerminalEraseDisplay, ScrollbackRemovesThePlacementsPinnedInHistory) {
  PlacementFixture f;
  const KittyPlacementKey history = f.place(1, {0, 0, PointTag::history});
  const KittyPlacementKey active = f.place(2, {1, 1});
  // A pin whose row pruning dropped names a surviving row, here an active one.
  const KittyPlacementKey dropped = f.place(3, {2, 2});
  // Sets by hand the mark that pruning leaves. The pin still names row 2 of the active area, so a
  // test of position alone would keep the placement.
  kitty_placement_map_get(f.storage.placements, dropped)->location.pin->garbage = true;
  const size_t tracked = test_tracked_pins(f.screen);
  const uint64_t revision = f.storage.revision;
  const uint64_t stamp = f.storage.change_stamp;

  terminal_erase_display(f.t.terminal, EraseDisplayMode::scrollback, false);
  EXPECT_EQ(probe_state(f.t.terminal).history, 0u);
  EXPECT_EQ(test_placement_at(f.screen, history), "gone");
  EXPECT_EQ(test_placement_at(f.screen, active), "1,1");
  EXPECT_EQ(test_placement_at(f.screen, dropped), "gone");
  EXPECT_EQ(test_tracked_pins(f.screen), tracked - 2);
  // The images stay for the program to place again.
  EXPECT_EQ(f.storage.images.count, 3u);
  // The image outlives its placement, and its own count has to follow down to zero.
  EXPECT_EQ(kitty_image_placement_count(*indexed_map_get(f.storage.images, 1u)), 0u);
  // One step comes from dropping the placements, the second from erasing the rows.
  EXPECT_EQ(f.storage.revision, revision + 2);
  EXPECT_NE(f.storage.change_stamp, stamp);
}

// Content that a clear moves into the scrollback keeps its placements.
TEST(TerminalEraseDisplay, ScrollClearKeepsPlacementsWithTheirRowsInHistory) {
  // Both modes must give the same result here: the complete erase takes the scroll path because of
  // the prompt, the other takes it without asking.
  for (EraseDisplayMode mode : {EraseDisplayMode::complete, EraseDisplayMode::scroll_complete}) {
    SCOPED_TRACE(int(mode));
    TestTerminal t(4, 4);
    test_set_cell_size(t.terminal);
    Screen& screen = *t.terminal.active;
    probe_run(t.terminal, {op_print(U"out"), op_cursor(0, 1), op_print(U"$ x")});
    mark_prompt(t.terminal, 1);
    test_store_image(screen, 1, 10, 20);
    const KittyPlacementKey key = test_place(screen, 1, 1, {1, 0}, test_cells(1, 1));
    terminal_erase_display(t.terminal, mode, false);
    EXPECT_EQ(probe_state(t.terminal).history, 2u);
    // The placement sat on row 0 and travelled with it, so it no longer counts as active and its
    // image stays.
    EXPECT_EQ(test_placement_at(screen, key), "history");
    EXPECT_EQ(screen.images.images.count, 1u);
  }
}

// Text on rows 0 and 2 moves three rows into the history, the blank row between them included; row
// 3 is blank and is not counted. The cursor stays at column 1 of row 3, below the text.
TEST(TerminalEraseDisplay, ScrollCompleteMovesContentDownToTheLowestNonBlankRow) {
  TestTerminal t(4, 4);
  probe_run(t.terminal, {op_print(U"ab"), op_cursor(0, 2), op_print(U"cd"), op_cursor(1, 3)});
  terminal_erase_display(t.terminal, EraseDisplayMode::scroll_complete, false);
  ProbeState state = probe_state(t.terminal);
  EXPECT_EQ(state.history, 3u);
  EXPECT_EQ(state.rows, (Rows{"||", "||", "||", "||"}));
  EXPECT_EQ(state.cursor, "1,3");
  EXPECT_EQ(screen_row_text(t.terminal, 2), "cd||11");
}

// With no text there is no row to move, so the history stays empty.
TEST(TerminalEraseDisplay, ScrollCompleteOnABlankScreenOnlyClearsPendingWrap) {
  TestTerminal t(4, 2);
  t.terminal.active->cursor.pending_wrap = true;
  terminal_erase_display(t.terminal, EraseDisplayMode::scroll_complete, false);
  ProbeState state = probe_state(t.terminal);
  EXPECT_EQ(state.history, 0u);
  EXPECT_EQ(state.cursor, "0,0");
}

// Forces the scroll to fail for lack of memory and checks that the fallback still blanks the
// screen and adds no history.
TEST(TerminalEraseDisplay, ScrollCompleteWithoutMemoryLogsAndErases) {
  global_state().log_destinations = LogDestinations{LogDestinations::kStderr};
  TestTerminal t(4, 2);
  // Set to the number of allocations made so far, so the next one fails.
  t.pages.fail_index = t.pages.allocations;
  t.general.fail_index = t.general.allocations;
  // Fill the last page so that the next row needs a new one.
  while (page_list_grow(t.terminal.active->pages)) {
  }
  // Growing the list moved the active area down, so the cursor has to find its row again before
  // the script prints.
  screen_cursor_reload(*t.terminal.active);
  // The filled page has left history rows behind, so the test compares with this number and not
  // with zero.
  const uint64_t history = probe_state(t.terminal).history;
  probe_run(t.terminal, {op_cursor(0, 0), op_print(U"ab")});
  ::testing::internal::CaptureStderr();
  terminal_erase_display(t.terminal, EraseDisplayMode::scroll_complete, false);
  EXPECT_THAT(::testing::internal::GetCapturedStderr(),
              ::testing::HasSubstr("scroll clear failed, doing a normal clear err=error.OutOfMemory"));
  ProbeState state = probe_state(t.terminal);
  EXPECT_EQ(state.history, history);
  EXPECT_EQ(state.rows, (Rows{"||", "||"}));
  // The scroll path alone does not set this flag; it shows that the complete erase ran in its
  // place.
  EXPECT_TRUE(t.terminal.flags.dirty_clear);
  // Lets allocations succeed again before the terminal is torn down.
  t.pages.fail_index = SIZE_MAX;
  t.general.fail_index = SIZE_MAX;
}

TEST(ScreenClearRegion, BlanksWholeRowsAndResetsTheirFlags) {
  TestTerminal t(3, 4);
  probe_run(t.terminal, {op_print(U"abcdefghijkl")});
  Screen& screen = *t.terminal.active;
  // The columns 2 and 0 have no effect: rows 1 and 2 are blanked in full. Rows 0 and 3 keep their
  // wrap and cont flags, because the region clear does not mend links to its neighbours.
  screen_clear_region(screen, Point{2, 1, PointTag::active}, Point{0, 2, PointTag::active}, false);
  EXPECT_EQ(probe_state(t.terminal).rows, (Rows{"abc|wrap|111", "||", "||", "jkl|cont|111"}));
  screen_clear_region(screen, Point{0, 3, PointTag::active}, std::nullopt, false);
  EXPECT_EQ(probe_state(t.terminal).rows[3], "||");
}

// Only b is protected. With protection on, cells are blanked one by one and the rows stay linked,
// so row 0 still wraps and row 1 still continues it, though it is empty.
TEST(ScreenClearRegion, ProtectedSparesProtectedCellsAndKeepsFlags) {
  TestTerminal t(3, 2);
  probe_run(t.terminal, {op_print(U"a"), op_protect(true), op_print(U"b"), op_protect(false), op_print(U"cdef")});
  screen_clear_region(*t.terminal.active, Point{0, 0, PointTag::active}, std::nullopt, true);
  EXPECT_EQ(probe_state(t.terminal).rows, (Rows{" b|wrap|11", "|cont|"}));
}

TEST(ScreenCursorResetWrap, LastRowHasNoNextRow) {
  TestTerminal t(3, 2);
  probe_run(t.terminal, {op_print(U"abcdef")});
  EXPECT_EQ(probe_state(t.terminal).rows, (Rows{"abc|wrap|111", "def|cont|111"}));
  // On the last row there is no row below whose flag could be cleared; the call must cope with
  // that and leave the cursor where it is.
  screen_cursor_reset_wrap(*t.terminal.active);
  EXPECT_EQ(probe_state(t.terminal).cursor, "2,1");
  probe_run(t.terminal, {op_cursor(0, 0)});
  // From row 0 the call clears both ends of the link, the wrap flag here and the continuation flag
  // on row 1, and leaves the text alone.
  screen_cursor_reset_wrap(*t.terminal.active);
  EXPECT_EQ(probe_state(t.terminal).rows, (Rows{"abc||111", "def||111"}));
}

}  // namespace terminal_erase_test
}  // namespace plinket::terminal
