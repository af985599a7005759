/*
 * Checks the inspector's windows by drawing them without a display and searching the captured
 * text, and checks the helpers behind them by calling them directly. Each test that needs a
 * terminal builds its own InspectorWorld and brings it into the wanted state by indexing lines,
 * feeding escape sequences or writing to a page. HeadlessUi then runs a drawing callback and
 * returns the text it produced. The scrollbar test instead steps through frames by hand, because
 * it has to move the pointer between them.
 */
#include "engine/inspector/screen_window.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/inspector/cell_window.h"
#include "engine/inspector/headless_ui_test_util.h"
#include "engine/inspector/inspector_test_util.h"
#include "engine/inspector/page_list_window.h"
#include "engine/terminal/page/hyperlink.h"
#include "engine/terminal/page/page_compression.h"
#include "engine/terminal/stream_terminal.h"
#include "engine/terminal/terminal_print.h"
#include "engine/terminal/terminal_index.h"

namespace plinket::inspector {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using terminal::PointTag;

// Units step at 1024, so 1000 is still plain bytes. KiB carries one decimal and MiB two: 5767168 /
// 1048576 is 5.5, printed as "5.50 MiB".
TEST(PageListWindowTest, ByteSizes) {
  struct Case {
    uint64_t bytes;
    std::string_view text;
  };
  const Case cases[] = {
      {1000, "1000 B"}, {1024, "1.0 KiB"}, {1536, "1.5 KiB"}, {1048576, "1.00 MiB"}, {5767168, "5.50 MiB"},
  };
  for (const Case& c : cases) {
    // The result is written into this buffer, which therefore has to outlive the comparison.
    char out[64];
    EXPECT_EQ(format_byte_size(c.bytes, out), c.text);
  }
}

TEST(PageListWindowTest, WithoutCompressedPagesTheSavingsAreNone) {
  InspectorWorld world;
  HeadlessUi ui;
  terminal::PageList& pages = world.terminal.active->pages;
  PageCompressionFigures figures = page_compression_figures(pages);
  EXPECT_EQ(figures.compressed, 0u);
  EXPECT_GT(figures.resident, 0u);
  std::string text = ui.window_text([&] { inspector_page_list_window(pages); });
  EXPECT_THAT(text, HasSubstr("none"));
  // With nothing compressed the saving has to come out as a plain zero, both in bytes and as a
  // percentage.
  EXPECT_THAT(text, HasSubstr("0 B (0.0% of raw page memory)"));
  EXPECT_THAT(text, HasSubstr("80c x 24r"));
}

TEST(PageListWindowTest, ScrollbarFiguresAndDrag) {
  InspectorWorld world(10, 4);
  terminal::PageList& pages = world.terminal.active->pages;
  // The cursor starts on the top row of four. Three of the nine index calls take it to the bottom
  // row and the other six push a line into history each, which gives 6 + 4 = 10 rows with the
  // viewport at offset 6.
  for (int i = 0; i < 9; ++i) ASSERT_TRUE(terminal::terminal_index(world.terminal));
  ScrollbarFigures bar = page_list_scrollbar(pages);
  EXPECT_EQ(bar.total, 10u);
  EXPECT_EQ(bar.offset, 6u);
  EXPECT_EQ(bar.length, 4u);
  // The full track width is the whole list.
  EXPECT_EQ(scrollbar_drag_rows(-300, 300, bar.total), -10);
  // 29 of 300 pixels over ten rows is about 0.97 of a row, which truncates to no movement.
  EXPECT_EQ(scrollbar_drag_rows(29, 300, bar.total), 0);
  terminal::page_list_scroll(pages, {.kind = terminal::ScrollKind::top, .row = 0, .delta = 0, .pin = {}});
  EXPECT_EQ(page_list_scrollbar(pages).offset, 0u);

  // With a limit of zero the bar covers just the four viewport rows, although the scrolled-off
  // lines were there a moment ago.
  pages.max_bytes = 0;
  bar = page_list_scrollbar(pages);
  EXPECT_EQ(bar.total, 4u);
  EXPECT_EQ(bar.offset, 0u);
  EXPECT_EQ(bar.length, 4u);
}

// The pointer held on the scrollbar and moved sideways scrolls the
// terminal by the share of the track it crossed.
TEST(PageListWindowTest, DraggingTheScrollbarScrollsTheTerminal) {
  InspectorWorld world(10, 4);
  terminal::PageList& pages = world.terminal.active->pages;
  for (int i = 0; i < 9; ++i) ASSERT_TRUE(terminal::terminal_index(world.terminal));
  HeadlessUi ui;
  ImGuiIO& io = ImGui::GetIO();
  // One complete frame with the window pinned to a fixed place and size, so that pointer
  // coordinates mean the same thing in each frame.
  const auto frame = [&] {
    ui.begin_frame();
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImVec2(1500, 1100));
    ImGui::Begin("test window");
    inspector_page_list_window(pages);
    ImGui::End();
    ui.end_frame();
  };
  // ImGui finds the window under the pointer from the layout of earlier frames, so the window has
  // to be drawn before the pointer is used.
  frame();
  frame();
  ImGuiWindow* window = ImGui::FindWindowByName("test window");
  ASSERT_NE(window, nullptr);
  // The ID is hashed from the window's own ID stack, so it matches only while the scrollbar item
  // is submitted at the top level of the window.
  const ImGuiID bar = window->GetID("scrollbar_drag");
  const float track = window->WorkRect.GetWidth();
  float y = 0;
  // Moves the pointer down in steps of 4 pixels until the bar reports itself hovered. The step is
  // added once more after the frame that hits, so the row that was hit is y - 4, which the drags
  // below use.
  for (; y < 1100 && ui.context->HoveredId != bar; y += 4) {
    io.MousePos = ImVec2(100, y);
    frame();
  }
  ASSERT_EQ(ui.context->HoveredId, bar) << "no scrollbar under the pointer";
  // Every change of input gets a frame of its own, since ImGui works out presses and movement by
  // comparing one frame with the next. The pointer rests at the start for a frame first, so the
  // press falls on a hovered bar and the jump to that place is not part of the drag.
  const auto drag = [&](float from, float by) {
    io.MousePos = ImVec2(from, y - 4);
    frame();
    io.MouseDown[ImGuiMouseButton_Left] = true;
    frame();
    io.MousePos = ImVec2(from + by, y - 4);
    frame();
    io.MouseDown[ImGuiMouseButton_Left] = false;
    frame();
  };

  // A whole track's width to the left is the whole list: the top.
  drag(track - 10, -track);
  EXPECT_EQ(pages.viewport_kind, terminal::ViewportKind::top);
  EXPECT_EQ(page_list_scrollbar(pages).offset, 0u);
  // A little more than half of it to the right: five of the ten rows.
  drag(100, track * 0.55f);
  // Row 5 is still in history, as the active area begins at row 6, so the viewport is a pin and
  // not the active area.
  EXPECT_EQ(pages.viewport_kind, terminal::ViewportKind::pin);
  EXPECT_EQ(page_list_scrollbar(pages).offset, 5u);
}

TEST(PageListWindowTest, HistoryIsEmptyBeforeAnyLineScrolledOff) {
  InspectorWorld world(10, 4);
  HeadlessUi ui;
  std::string text = ui.window_text([&] { inspector_page_list_window(world.terminal.active->pages); });
  EXPECT_THAT(text, HasSubstr("(empty)"));
  EXPECT_THAT(text, HasSubstr("(0, 0)"));
  EXPECT_THAT(text, HasSubstr("Page 0"));
  EXPECT_THAT(text, HasSubstr("rows 0..3"));
  EXPECT_THAT(text, HasSubstr("active top"));
}

TEST(CellWindowTest, PointsAreClampedToTheirSpace) {
  InspectorWorld world(10, 4);
  const terminal::PageList& pages = world.terminal.active->pages;
  // Both coordinates start far outside the 10 by 4 grid. History has no rows at all here, so the
  // clamp reports false, yet it must still bring y back to 0.
  CellInspectorState state{.x = 50, .y = 50, .space = PointTag::history};
  EXPECT_FALSE(cell_window_clamp(pages, state));  // no scrollback yet
  EXPECT_EQ(state.y, 0u);

  // Three lines down to the bottom row, then six scrolled into history.
  for (int i = 0; i < 9; ++i) ASSERT_TRUE(terminal::terminal_index(world.terminal));
  state = {.x = 50, .y = 50, .space = PointTag::active};
  EXPECT_TRUE(cell_window_clamp(pages, state));
  // The last valid index is one less than the size: column 9 of ten and row 3 of four.
  EXPECT_EQ(state.x, 9);
  EXPECT_EQ(state.y, 3u);
  state.y = 50;
  state.space = PointTag::history;
  EXPECT_TRUE(cell_window_clamp(pages, state));
  // The same y now clamps against the six history rows, so the limit follows the chosen space.
  EXPECT_EQ(state.y, 5u);
}

TEST(CellWindowTest, ABlankCellIsEmpty) {
  InspectorWorld world(10, 4);
  HeadlessUi ui;
  CellInspectorState state;
  std::string text = ui.window_text([&] { cell_window(*world.terminal.active, state); });
  // The range is inclusive, so a 10 by 4 screen ends at 9 and 3.
  EXPECT_THAT(text, HasSubstr("Range: x 0..9, y 0..3"));
  EXPECT_THAT(text, HasSubstr("(empty)"));
  EXPECT_THAT(text, HasSubstr("narrow"));
  EXPECT_THAT(text, HasSubstr("(default)"));
}

TEST(CellWindowTest, ALinkedCellShowsItsLink) {
  InspectorWorld world(10, 4);
  HeadlessUi ui;
  terminal::Screen& screen = *world.terminal.active;
  terminal::Page& page = screen.pages.first->page;
  // The link is put straight into the page's storage, without going through the escape sequence
  // parser.
  auto id = terminal::page_insert_hyperlink(
      page, terminal::Hyperlink{.kind = terminal::HyperlinkKind::explicit_id, .implicit_id = 0,
                                .explicit_id = "doc", .uri = "https://example.com/"});
  ASSERT_TRUE(id);
  terminal::Row& row = terminal::page_row(page, 0);
  terminal::Cell& cell = terminal::page_cell(page, 0, 0);
  cell.set_codepoint('a');
  ASSERT_TRUE(terminal::page_set_hyperlink(page, row, cell, *id));
  // Released only after the cell has been given the link. The text below must still show it, so
  // the cell's own use has to keep it alive.
  terminal::page_hyperlink_release(page, *id);
  CellInspectorState state;
  std::string text = ui.window_text([&] { cell_window(screen, state); });
  EXPECT_THAT(text, HasSubstr("U+0061"));
  EXPECT_THAT(text, HasSubstr("doc"));
  EXPECT_THAT(text, HasSubstr("https://example.com/"));
  EXPECT_THAT(text, HasSubstr("link"));
}

// The oldest page compressed once the active area has left it, with an
// "a" in its first cell.
void compressOldestPage(InspectorWorld& world) {
  terminal::PageList& pages = world.terminal.active->pages;
  // Printed before any scrolling, so the letter lies in the first cell of the first page and moves
  // into history with it.
  ASSERT_TRUE(terminal::terminal_print(world.terminal, 'a'));
  // Indexes lines until the active area starts in a later node than the first one. The cap keeps
  // the loop finite if that never happens.
  for (int i = 0; i < 100000 && terminal::page_list_get_top_left(pages, PointTag::active).node == pages.first; ++i) {
    ASSERT_TRUE(terminal::terminal_index(world.terminal));
  }
  ASSERT_TRUE(terminal::page_node_compress(pages, *pages.first));
}

TEST(CellWindowTest, ACellOfACompressedPageShowsFromACopyAndThePageStaysCompressed) {
  InspectorWorld world(10, 4);
  // A failed ASSERT inside the helper returns from the helper alone, so this wrapper is what stops
  // the test itself.
  ASSERT_NO_FATAL_FAILURE(compressOldestPage(world));
  HeadlessUi ui;
  CellInspectorState state{.x = 0, .y = 0, .space = PointTag::history};
  std::string text = ui.window_text([&] { cell_window(*world.terminal.active, state); });
  EXPECT_THAT(text, Not(HasSubstr("(unable to copy compressed page)")));
  EXPECT_THAT(text, HasSubstr("U+0061"));
  // Checked after drawing: looking at a cell must not restore the page it lives in.
  EXPECT_TRUE(world.terminal.active->pages.first->compressed);
}

TEST(PageListWindowTest, ACompressedPageShowsItsRowsFromACopy) {
  InspectorWorld world(10, 4);
  ASSERT_NO_FATAL_FAILURE(compressOldestPage(world));
  HeadlessUi ui;
  std::string text = ui.window_text([&] { inspector_page_list_window(world.terminal.active->pages); });
  EXPECT_THAT(text, HasSubstr("compressed"));
  EXPECT_THAT(text, Not(HasSubstr("(unable to copy compressed page)")));
  // Listing the rows must leave the page compressed as well, just as inspecting a single cell
  // does.
  EXPECT_TRUE(world.terminal.active->pages.first->compressed);
}

// A page shows what its allocations hold: how much of each table is used,
// and the styles and links its cells refer to.
TEST(PageListWindowTest, AnOpenPageShowsItsMemoryStylesAndLinks) {
  InspectorWorld world(20, 4);
  HeadlessUi ui;
  terminal::PageList& pages = world.terminal.active->pages;
  // The captured text shows every tree node open.
  std::string text = ui.window_text([&] { inspector_page_list_window(pages); });
  EXPECT_THAT(text, HasSubstr("Managed Memory"));
  EXPECT_THAT(text, HasSubstr("Hyperlink IDs"));
  // A fresh page holds only default cells, and these count neither as a style nor as a link.
  EXPECT_THAT(text, HasSubstr("(no styles in use)"));
  EXPECT_THAT(text, HasSubstr("(no hyperlinks in use)"));

  terminal::TerminalStream stream;
  stream.handler.terminal = &world.terminal;
  // Writes one bold word, a link with the explicit id "doc" and a link without an id. That makes
  // one style in use and two links, the counts expected in the table rows at the end.
  terminal::stream_next_slice(stream,
                              "\x1b[1mbold\x1b[0m \x1b]8;id=doc;https://example.com/\x1b\\link\x1b]8;;\x1b\\ "
                              "\x1b]8;;https://example.org/\x1b\\bare\x1b]8;;\x1b\\");
  terminal::stream_terminal_deinit(stream);
  text = ui.window_text([&] { inspector_page_list_window(pages); });
  EXPECT_THAT(text, Not(HasSubstr("(no styles in use)")));
  EXPECT_THAT(text, HasSubstr("Details"));
  EXPECT_THAT(text, HasSubstr("https://example.com/"));
  EXPECT_THAT(text, HasSubstr("doc"));
  EXPECT_THAT(text, HasSubstr("https://example.org/"));
  EXPECT_THAT(text, Not(HasSubstr("(no hyperlinks in use)")));
  // The captured text joins the cells of a table row with bars, so this matches the label, its
  // help marker and the count together.
  EXPECT_THAT(text, HasSubstr("| Styles | (?) | 1 |"));
  EXPECT_THAT(text, HasSubstr("| Hyperlink IDs | (?) | 2 |"));
}

TEST(ScreenWindowTest, InfoShowsTheKittyFlagsAndTheInactiveWarning) {
  InspectorWorld world(10, 4);
  HeadlessUi ui;
  terminal::Screen& screen = *world.terminal.active;
  // The value 1 sets bit 0 alone, which is enough to switch the mode from "legacy" to "kitty" and
  // is the bit named "disambiguate".
  screen.kitty_keyboard.stack[screen.kitty_keyboard.index] = 1;
  // The warning depends on the two keys and the visible flag, not on the screen object, so the
  // world's active screen can stand in under the alternate key.
  const ScreenWindowInputs inputs{.screen = screen,
                                  .palette = world.terminal.colors.palette.current,
                                  .key = terminal::ScreenKey::alternate,
                                  .active = terminal::ScreenKey::primary,
                                  .modify_other_keys = false,
                                  .visible = true};
  std::string text = ui.window_text([&] { screen_info(inputs); });
  EXPECT_THAT(text, HasSubstr("kitty"));
  EXPECT_THAT(text, HasSubstr("disambiguate"));
  CellInspectorState cell;
  // The warning is drawn by the whole window and not by screen_info, hence the second drawing.
  text = ui.window_text([&] { screen_window_contents(inputs, cell); });
  EXPECT_THAT(text, HasSubstr("Viewing inactive screen"));
}

}  // namespace
}  // namespace plinket::inspector
