#include "engine/terminal/page/reflow.h"

#include <gtest/gtest.h>

#include <random>

#include "engine/base/global_state.h"
#include "engine/terminal/page/grapheme.h"
#include "engine/terminal/page/page_list_resize.h"
#include "engine/terminal/page/reflow_test_util.h"
#include "engine/terminal/screen/screen_split.h"
#include "engine/terminal/terminal_erase.h"

namespace plinket::terminal {
namespace reflow_test {

using Rows = std::vector<std::string>;

constexpr std::u32string_view kThirty = U"abcdefghijklmnopqrstuvwxyz0123";

std::string ones(size_t n) { return std::string(n, '1'); }

TEST(Reflow, LogicalLineIsCutAgainAtTheNewWidth) {
  struct Case {
    std::string_view name;
    uint16_t cols;
    bool wraparound;
    Rows rows;
    std::string_view cursor;
  };
  const Case cases[] = {
      {"to 15 columns",
       15,
       true,
       {"abcdefghijklmno|wrap|" + ones(15), "pqrstuvwxyz0123|cont|" + ones(15), "||"},
       "14,1 pending"},
      {"to 30 columns", 30, true, {"abcdefghijklmnopqrstuvwxyz0123||" + ones(30), "||", "||"}, "29,0 pending"},
      {"without wraparound the rows keep their breaks",
       15,
       false,
       {"abcdefghij|wrap|" + ones(10), "klmnopqrst|wrap cont|" + ones(10), "uvwxyz0123|cont|" + ones(10)},
       "10,2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name));
    TestTerminal t(10, 5);
    probe_run(t.terminal, {op_print(kThirty), op_mode(Mode::wraparound, c.wraparound)});
    Result<void> r = resize_to(t.terminal, t.general.allocator(), c.cols, 5);
    ASSERT_TRUE(r) << error_name(r.error());
    ProbeState state = probe_state(t.terminal);
    EXPECT_EQ(Rows(state.rows.begin(), state.rows.begin() + 3), c.rows);
    EXPECT_EQ(state.cursor, c.cursor);
    EXPECT_EQ(resize_check(t.terminal, *t.terminal.active), Rows{});
  }
}

TEST(Reflow, RowFlagsAndPrompts) {
  TestTerminal t(10, 6);
  Terminal& terminal = t.terminal;
  probe_run(terminal, {op_print(U"0123456789abcde")});
  PageList& list = terminal.active->pages;
  // The line is a prompt; a blank prompt row and a blank continuation row follow.
  Pin first = page_list_pin(list, Point{0, 0}).value();
  Page& page = page_node_page(*first.node);
  page_row(page, 0).semantic_prompt = SemanticPrompt::prompt;
  page_row(page, 1).semantic_prompt = SemanticPrompt::prompt;
  page_row(page, 2).semantic_prompt = SemanticPrompt::prompt;
  page_row(page, 3).wrap_continuation = 1;
  screen_cursor_absolute(*terminal.active, 0, 4);
  ASSERT_TRUE(resize_to(terminal, t.general.allocator(), 4, 6));
  Rows rows = probe_state(terminal).rows;
  EXPECT_EQ(rows, (Rows{"0123|wrap prompt|1111", "4567|wrap cont prompt_cont|1111", "89ab|wrap cont prompt_cont|1111",
                        "cde|cont prompt_cont|111", "|prompt|", "||"}));
}

// A full history, 24 rows, the cursor on active row 10 with blank rows
// below it: the reflow drops the blank rows and gives them back.
TEST(Reflow, CursorKeepsTheBlankRowsBelowIt) {
  struct Case {
    std::string_view name;
    uint16_t cols;
    bool long_rows_above;
    uint16_t cursor_row;
  };
  const Case cases[] = {
      {"no new wraps", 100, false, 10},
      {"two rows above wrap once more", 40, true, 12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name));
    TestTerminal t(80, 24);
    Terminal& terminal = t.terminal;
    for (int i = 0; i < 60; ++i) type_line(terminal, U"line " + std::u32string(1, U'a' + i % 26));
    Screen& screen = *terminal.active;
    screen_cursor_absolute(screen, 0, 11);
    terminal_erase_display(terminal, EraseDisplayMode::below, false);
    if (c.long_rows_above) {
      for (uint16_t y : {8, 9}) {
        screen_cursor_absolute(screen, 0, y);
        probe_run(terminal, {op_print(std::u32string(60, U'x'))});
      }
    }
    screen_cursor_absolute(screen, 3, 10);
    uint64_t history = probe_state(terminal).history;
    ASSERT_TRUE(resize_to(terminal, t.general.allocator(), c.cols, 24));
    EXPECT_EQ(screen.cursor.y, c.cursor_row);
    EXPECT_EQ(screen.cursor.x, 3);
    EXPECT_EQ(probe_state(terminal).history, history) << "the history stays where it was";
    EXPECT_EQ(resize_check(terminal, screen), Rows{});
  }
}

TEST(Reflow, ClampedPinAndUnclampedCursor) {
  TestTerminal t(80, 4);
  Terminal& terminal = t.terminal;
  probe_run(terminal, {op_print(U"hello"), op_cursor(70, 1)});
  PageList& list = terminal.active->pages;
  Pin* pin = page_list_track_pin(list, page_list_pin(list, Point{70, 0}).value()).value();
  ASSERT_TRUE(resize_to(terminal, t.general.allocator(), 40, 4));
  Point at = page_list_point_from_pin(list, PointTag::active, *pin).value();
  EXPECT_EQ(at, (Point{39, 0}));
  // The cursor on a blank row is not clamped: its row grows to reach it.
  EXPECT_EQ(terminal.active->cursor.x, 30);
  EXPECT_EQ(terminal.active->cursor.y, 2);
  page_list_untrack_pin(list, pin);
  EXPECT_EQ(resize_check(terminal, *terminal.active), Rows{});
}

TEST(Reflow, WideCharacters) {
  struct Case {
    std::string_view name;
    uint16_t from;
    std::u32string_view text;
    uint16_t to;
    Rows rows;
  };
  const Case cases[] = {
      {"a wide character on the last column wraps with a spacer head",
       8,
       U"abcd\u4E00ef",
       5,
       {"abcd|wrap|1111h", "\u4E00ef|cont|2t11"}},
      {"one column has no room for a wide character", 4, U"\u4E00a", 1, {"|wrap|", "a|cont|1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name));
    TestTerminal t(c.from, 3);
    probe_run(t.terminal, {op_print(c.text), op_cursor(0, 1)});
    ASSERT_TRUE(resize_to(t.terminal, t.general.allocator(), c.to, 3));
    Rows rows = probe_state(t.terminal).rows;
    EXPECT_EQ(Rows(rows.begin(), rows.begin() + 2), c.rows);
    EXPECT_EQ(resize_check(t.terminal, *t.terminal.active), Rows{});
  }
}

TEST(Reflow, PinOnASpacerTailLandsOnTheEmptyCell) {
  TestTerminal t(4, 3);
  probe_run(t.terminal, {op_print(U"\u4E00a"), op_cursor(0, 1)});
  PageList& list = t.terminal.active->pages;
  Pin* tail = page_list_track_pin(list, page_list_pin(list, Point{1, 0}).value()).value();
  ASSERT_TRUE(resize_to(t.terminal, t.general.allocator(), 1, 3));
  Pin empty = page_list_pin(list, Point{0, 0}).value();
  EXPECT_EQ(tail->node, empty.node);
  EXPECT_EQ(tail->y, empty.y);
  EXPECT_EQ(tail->x, 0);
  EXPECT_EQ(std::bit_cast<uint64_t>(page_cell(page_node_page(*empty.node), empty.y, 0)), 0u);
  page_list_untrack_pin(list, tail);
}

TEST(Reflow, GraphemeKeepsItsFirst64Codepoints) {
  TestTerminal t(10, 3);
  probe_run(t.terminal, {op_print(U"e"), op_cursor(0, 2)});
  PageList& list = t.terminal.active->pages;
  Pin at = page_list_pin(list, Point{0, 0}).value();
  Page& page = page_node_page(*at.node);
  std::vector<uint32_t> marks(70, 0x301);
  marks[0] = 0x300;
  ASSERT_TRUE(page_set_grapheme(page, page_row(page, at.y), page_cell(page, at.y, 0), marks));
  ASSERT_TRUE(resize_to(t.terminal, t.general.allocator(), 5, 3));
  Pin moved = page_list_pin(list, Point{0, 0}).value();
  const Page& reflowed = page_node_page(*moved.node);
  auto kept = page_grapheme_lookup(reflowed, page_cell(reflowed, moved.y, 0));
  ASSERT_TRUE(kept);
  EXPECT_EQ(kept->size(), 64u);
  EXPECT_EQ((*kept)[0], 0x300u);
  EXPECT_EQ(resize_check(t.terminal, *t.terminal.active), Rows{});
}

TEST(Reflow, StylesAndHyperlinksFollowTheirCells) {
  TestTerminal t(10, 4);
  Terminal& terminal = t.terminal;
  Screen& screen = *terminal.active;
  screen.cursor.style.flags.bold = 1;
  ASSERT_TRUE(screen_update_cursor_style(screen));
  probe_run(terminal, {op_print(U"bold text ")});
  ASSERT_TRUE(screen_start_hyperlink(screen, "https://example.com", std::nullopt));
  probe_run(terminal, {op_print(U"link")});
  screen_end_hyperlink(screen);
  ASSERT_TRUE(resize_to(terminal, t.general.allocator(), 3, 4));
  ASSERT_TRUE(resize_to(terminal, t.general.allocator(), 17, 4));
  EXPECT_EQ(probe_state(terminal).rows[0], "bold text link|styled link|" + ones(14));
  EXPECT_EQ(resize_check(terminal, screen), Rows{});
}

// `count` cells of 'a', each with a hyperlink of its own.
void print_linked(Terminal& terminal, std::string_view prefix, int count) {
  Screen& screen = *terminal.active;
  for (int i = 0; i < count; ++i) {
    ASSERT_TRUE(screen_start_hyperlink(screen, fmt::format("{}{}", prefix, i), std::nullopt));
    ASSERT_TRUE(terminal_print(terminal, 'a'));
  }
  screen_end_hyperlink(screen);
}

size_t linked_cells(PageList& list) {
  size_t count = 0;
  for (PageNode* node = list.first; node != nullptr; node = node->next) {
    const Page& page = page_node_page(*node);
    for (uint32_t y = 0; y < page.size.rows; ++y) {
      for (uint32_t x = 0; x < page.size.cols; ++x) count += page_cell(page, y, x).hyperlink;
    }
  }
  return count;
}

// A page holds about 1660 hyperlinks at most. Two rows of 1000, each in a
// page of its own, cannot share a destination page: the second moves to a
// new page and keeps every link. A single row of 2000 cannot move, and the
// cells beyond what its page takes lose their links.
TEST(Reflow, HyperlinksBeyondWhatAPageHolds) {
  struct Case {
    std::string_view name;
    bool one_line;
    uint16_t cols;
  };
  const Case cases[] = {
      {"two lines: the second row moves", false, 1001},
      {"one line: its first row keeps what fits", true, 2000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name));
    TestTerminal t(1000, 3);
    Terminal& terminal = t.terminal;
    PageList& list = terminal.active->pages;
    print_linked(terminal, "http://a/", 1000);
    if (c.one_line) {
      print_linked(terminal, "http://b/", 1);
    } else {
      type_line(terminal, U"");
    }
    ASSERT_TRUE(screen_split_cursor_page(*terminal.active));
    ASSERT_NE(page_list_pin(list, Point{0, 0}).value().node, page_list_pin(list, Point{0, 1}).value().node);
    print_linked(terminal, "http://c/", c.one_line ? 999 : 1000);
    probe_run(terminal, {op_cursor(0, 2)});
    ASSERT_EQ(linked_cells(list), 2000u);
    const LogDestinations saved = global_state().log_destinations;
    global_state().log_destinations = LogDestinations{LogDestinations::kStderr};
    ::testing::internal::CaptureStderr();
    Result<void> resized = resize_to(terminal, t.general.allocator(), c.cols, 3);
    const std::string log = ::testing::internal::GetCapturedStderr();
    global_state().log_destinations = saved;
    ASSERT_TRUE(resized);
    EXPECT_EQ(resize_check(terminal, *terminal.active), Rows{});
    std::vector<size_t> lengths;
    for (const std::string& line : logical_lines(list)) lengths.push_back(line.size());
    const std::vector<size_t> expected = c.one_line ? std::vector<size_t>{2000} : std::vector<size_t>{1000, 1000};
    EXPECT_EQ(lengths, expected);
    const bool warned = log.find("warning(page_list): reflowRow OutOfSpace on first row, discarding cell managed memory") !=
                        std::string::npos;
    EXPECT_EQ(warned, c.one_line);
    if (c.one_line) {
      EXPECT_GT(linked_cells(list), 1500u);
      EXPECT_LT(linked_cells(list), 2000u);
    } else {
      EXPECT_EQ(linked_cells(list), 2000u);
      EXPECT_NE(page_list_pin(list, Point{0, 0}).value().node, page_list_pin(list, Point{0, 1}).value().node);
    }
  }
}

// Links with 1500-byte URIs on the last row of one page and the first row
// of the next meet in one destination page, whose string storage grows
// until the second fits.
TEST(Reflow, HyperlinkStringsGrowTheirPage) {
  TestTerminal t(80, 4);
  Terminal& terminal = t.terminal;
  PageList& list = terminal.active->pages;
  while (list.first == list.last || page_node_rows(*list.last) < 8) type_line(terminal, U"");
  const std::string uris[] = {"http://a/" + std::string(1500, 'a'), "http://b/" + std::string(1500, 'b')};
  const Pin rows[] = {Pin{list.first, static_cast<uint16_t>(page_node_rows(*list.first) - 1), 0},
                      Pin{list.first->next, 0, 0}};
  for (int i = 0; i < 2; ++i) {
    Page& page = page_node_page(*rows[i].node);
    page_cell(page, rows[i].y, 0) = cell_codepoint('l');
    uint16_t id = page_insert_hyperlink(page, Hyperlink{.uri = uris[i]}).value();
    ASSERT_TRUE(page_set_hyperlink(page, page_row(page, rows[i].y), page_cell(page, rows[i].y, 0), id));
    page_hyperlink_release(page, id);
  }
  ASSERT_TRUE(resize_to(terminal, t.general.allocator(), 81, 4));
  EXPECT_EQ(resize_check(terminal, *terminal.active), Rows{});
  std::vector<std::string> found;
  for (PageNode* node = list.first; node != nullptr; node = node->next) {
    const Page& page = page_node_page(*node);
    for (uint32_t y = 0; y < page.size.rows; ++y) {
      if (std::optional<uint16_t> id = page_lookup_hyperlink(page, page_cell(page, y, 0))) {
        found.push_back(std::string(hyperlink_entry_uri(page_hyperlink_entry(page, *id), page_block(page))));
        EXPECT_GT(page.capacity.string_bytes, kStandardCapacity.string_bytes) << "both in one grown page";
      }
    }
  }
  EXPECT_EQ(found, (Rows{uris[0], uris[1]}));
}

// A run of ten bold cells that starts four columns before the new row end
// goes on at the start of the next row; a placeholder cell marks the row it
// lands in and no other.
TEST(Reflow, RunsSplitAtTheRowEndAndPlaceholdersMarkTheirRow) {
  TestTerminal t(16, 6);
  Terminal& terminal = t.terminal;
  Screen& screen = *terminal.active;
  probe_run(terminal, {op_print(U"abcdef")});
  screen.cursor.style.flags.bold = 1;
  ASSERT_TRUE(screen_update_cursor_style(screen));
  probe_run(terminal, {op_print(U"GHIJKLMNOP")});
  screen.cursor.style = Style{};
  ASSERT_TRUE(screen_update_cursor_style(screen));
  probe_run(terminal, {op_cursor(0, 1), op_print(U"0123456789ab\U0010EEEEc"), op_cursor(0, 2)});
  ASSERT_TRUE(resize_to(terminal, t.general.allocator(), 10, 6));
  EXPECT_EQ(resize_check(terminal, screen), Rows{});
  std::vector<std::string> rows = probe_state(terminal).rows;
  EXPECT_EQ(Rows(rows.begin(), rows.begin() + 3),
            (Rows{"abcdefGHIJ|wrap styled|" + ones(10), "KLMNOP|cont styled|" + ones(6), "0123456789|wrap|" + ones(10)}));
  EXPECT_EQ(rows[3].substr(rows[3].find('|')), "|cont placeholder|" + ones(4));
  PageList& list = screen.pages;
  for (auto [x, y] : {std::pair{6, 0}, std::pair{9, 0}, std::pair{0, 1}, std::pair{5, 1}}) {
    Pin at = page_list_pin(list, Point{static_cast<uint16_t>(x), static_cast<uint32_t>(y)}).value();
    const Page& page = page_node_page(*at.node);
    const Cell& cell = page_cell(page, at.y, at.x);
    ASSERT_NE(cell.style_id, 0) << x << "," << y;
    EXPECT_EQ(page_style(page, static_cast<uint16_t>(cell.style_id)).flags.bold, 1u) << x << "," << y;
  }
}

// The screen's top rows marked as a shell marks its prompt, the cursor on
// the input, and how much of the prompt the shell redraws.
void mark_prompt(Terminal& terminal, std::initializer_list<SemanticPrompt> rows, uint8_t prompt_redraw) {
  uint32_t y = 0;
  for (SemanticPrompt mark : rows) {
    Pin row = page_list_pin(terminal.active->pages, Point{0, y++}).value();
    page_row(page_node_page(*row.node), row.y).semantic_prompt = mark;
  }
  terminal.active->cursor.semantic_content = 1;
  terminal.flags.prompt_redraw = prompt_redraw;
}

TEST(Reflow, RedrawAreaLosesItsText) {
  struct Case {
    std::string_view name;
    uint8_t prompt_redraw;
    Rows rows;
  };
  const Case cases[] = {
      {"through the end", 0, {"out|wrap|111", "put|cont|111", "|prompt|", "|prompt_cont|", "||"}},
      {"the last row only", 2, {"out|wrap|111", "put|cont|111", "$ a|prompt|111", "|prompt_cont|", "||"}},
      // The cursor after "> b" needs a fourth column, so the line wraps.
      {"nothing when the shell redraws nothing", 1,
       {"out|wrap|111", "put|cont|111", "$ a|prompt|111", "> b|wrap prompt_cont|111", "|cont prompt_cont|"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name));
    TestTerminal t(6, 5);
    Terminal& terminal = t.terminal;
    type_line(terminal, U"output");
    probe_run(terminal, {op_print(U"$ a")});
    type_line(terminal, U"");
    probe_run(terminal, {op_print(U"> b")});
    mark_prompt(terminal, {SemanticPrompt::none, SemanticPrompt::prompt, SemanticPrompt::prompt_continuation},
                c.prompt_redraw);
    ASSERT_TRUE(resize_to(terminal, t.general.allocator(), 3, 5));
    EXPECT_EQ(probe_state(terminal).rows, c.rows);
    EXPECT_EQ(resize_check(terminal, *terminal.active), Rows{});
  }
}

// A shell that redraws only the last line of its prompt draws that line
// again with all the input after it, however many rows it wrapped over,
// from as many rows above the cursor as it took before: those rows lose
// their text and keep their count, the prompt's upper line stays.
TEST(Reflow, RedrawOfTheLastLineTakesEveryRowItWrappedOver) {
  struct Case {
    std::string_view name;
    uint16_t cols;
    uint16_t rows;
    Rows expected;
    std::string_view cursor;
  };
  const Case cases[] = {
      {"narrower, reflowed", 4, 5, {"$ t|prompt|111", "|prompt_cont|", "|prompt_cont|", "||"}, "3,2"},
      {"wider, reflowed", 12, 5, {"$ t|prompt|111", "|prompt_cont|", "|prompt_cont|", "||"}, "4,2"},
      {"taller, the rows as they were", 6, 6,
       {"$ t|prompt|111", "|wrap prompt_cont|", "|cont prompt_cont|", "||"}, "4,2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name));
    TestTerminal t(6, 5);
    Terminal& terminal = t.terminal;
    probe_run(terminal, {op_print(U"$ t")});
    type_line(terminal, U"");
    probe_run(terminal, {op_print(U"> abcdefgh")});
    constexpr SemanticPrompt kContinued = SemanticPrompt::prompt_continuation;
    mark_prompt(terminal, {SemanticPrompt::prompt, kContinued, kContinued}, 2);
    ASSERT_TRUE(resize_to(terminal, t.general.allocator(), c.cols, c.rows));
    ProbeState state = probe_state(terminal);
    EXPECT_EQ(Rows(state.rows.begin(), state.rows.begin() + 4), c.expected);
    EXPECT_EQ(state.cursor, c.cursor);
    EXPECT_EQ(resize_check(terminal, *terminal.active), Rows{});
  }
}

TEST(Reflow, ViewportOnRowsThatBecomeActiveFollowsTheActiveArea) {
  TestTerminal t(10, 5);
  Terminal& terminal = t.terminal;
  for (int i = 0; i < 8; ++i) type_line(terminal, U"fifteen chars..");
  Screen& screen = *terminal.active;
  viewport_scroll(screen, {ScreenScrollTag::delta_row, static_cast<uint64_t>(-2)});
  ASSERT_EQ(screen.pages.viewport_kind, ViewportKind::pin);
  uint64_t revision = screen.images.revision;
  ASSERT_TRUE(resize_to(terminal, t.general.allocator(), 20, 5));
  EXPECT_EQ(screen.pages.viewport_kind, ViewportKind::active);
  EXPECT_EQ(screen.images.revision, revision + 1) << "placements are told the screen moved";
}

// Reflowing to random widths and back keeps every logical line's text.
TEST(Reflow, RoundTripKeepsLogicalLines) {
  std::mt19937 random(20261217);
  const std::u32string alphabet = U"abcdefghij KLMNOP\u4E00\u4E01";
  for (int trial = 0; trial < 12; ++trial) {
    SCOPED_TRACE(trial);
    TestTerminal t(40, 8);
    Terminal& terminal = t.terminal;
    int lines = std::uniform_int_distribution<int>(1, 40)(random);
    for (int i = 0; i < lines; ++i) {
      std::u32string text;
      int length = std::uniform_int_distribution<int>(0, 130)(random);
      for (int j = 0; j < length; ++j) text += alphabet[random() % alphabet.size()];
      text += U'.';
      type_line(terminal, text);
    }
    std::vector<std::string> before = logical_lines(terminal.active->pages);
    for (int step = 0; step < 4; ++step) {
      auto cols = static_cast<uint16_t>(std::uniform_int_distribution<int>(2, 90)(random));
      ASSERT_TRUE(resize_to(terminal, t.general.allocator(), cols, 8));
      ASSERT_EQ(resize_check(terminal, *terminal.active), Rows{});
    }
    ASSERT_TRUE(resize_to(terminal, t.general.allocator(), 40, 8));
    EXPECT_EQ(logical_lines(terminal.active->pages), before);
  }
}

// Rows written straight into the pages (as printing would leave them, much
// faster): `count` rows of `text`, every other one soft-wrapped onto the next
// when `pairs` is set. The cursor ends on the last row.
void fill_rows(Terminal& terminal, uint32_t count, std::u32string_view text, bool pairs) {
  PageList& list = terminal.active->pages;
  for (uint32_t i = 0; i < count; ++i) {
    ASSERT_TRUE(page_list_grow(list));
    Page& page = page_node_page(*list.last);
    uint32_t y = page.size.rows - 1u;
    Row& row = page_row(page, y);
    for (size_t x = 0; x < text.size() && x < page.size.cols; ++x) page_cell(page, y, uint32_t(x)) = cell_codepoint(text[x]);
    row.wrap = pairs && i % 2 == 0;
    row.wrap_continuation = pairs && i % 2 == 1;
  }
  screen_cursor_reload(*terminal.active);
  screen_cursor_absolute(*terminal.active, 0, static_cast<uint16_t>(terminal.rows - 1));
}

// The pages a reflow writes are mostly the blocks of pages it has just
// read, whose rows are cleared only as they are reached: neither the rows
// the reflow writes nor those the last page takes afterwards hold anything
// of what the block held before.
TEST(Reflow, ReusedBlocksKeepNoOldCells) {
  for (const uint16_t cols : {uint16_t{100}, uint16_t{60}}) {
    SCOPED_TRACE(cols);
    TestTerminal t(80, 24);
    Terminal& terminal = t.terminal;
    fill_rows(terminal, 3000, std::u32string(80, U'w'), false);
    ASSERT_TRUE(resize_to(terminal, t.general.allocator(), cols, 24));
    const PageList& list = terminal.active->pages;
    const Page& last = list.last->page;
    const uint32_t free_rows = last.capacity.rows - last.size.rows;
    ASSERT_GT(free_rows, 2u);
    // Past the rows of the fill that the active area still shows first.
    for (uint32_t i = 0; i < 24; ++i) type_line(terminal, U"");
    for (uint32_t i = 0; i < free_rows + 30; ++i) type_line(terminal, U"x");
    std::vector<std::string> lines = logical_lines(terminal.active->pages);
    ASSERT_GE(lines.size(), free_rows + 30);
    const std::string full(80, 'w');
    size_t full_lines = 0;
    for (const std::string& line : lines) {
      if (line.find('w') == std::string::npos) continue;
      ASSERT_EQ(line, full);
      ++full_lines;
    }
    EXPECT_EQ(full_lines, 3000u);
    for (size_t i = lines.size() - free_rows - 30; i < lines.size(); ++i) ASSERT_EQ(lines[i], "x") << i;
    EXPECT_EQ(resize_check(terminal, *terminal.active), Rows{});
  }
}

// A reflow that runs out of memory part-way leaves a whole list of the
// terminal's size, and keeps the rows it had not reached yet.
TEST(Reflow, OutOfMemoryPartWayLeavesAConsistentTerminal) {
  struct Case {
    std::string_view name;
    uint16_t to;
    bool pairs;
    bool general;
  };
  const Case cases[] = {
      {"narrower, page memory", 10, false, false},
      {"wider, page memory", 200, true, false},
      {"narrower, bookkeeping", 10, false, true},
  };
  const std::u32string full(80, U'w');
  for (const Case& c : cases) {
    int failures = 0;
    for (size_t failing = 0; failing < 10; ++failing) {
      SCOPED_TRACE(fmt::format("{}, allocation {}", c.name, failing));
      TestTerminal t(80, 24);
      Terminal& terminal = t.terminal;
      fill_rows(terminal, 4000, full, c.pairs);
      type_line(terminal, U"");
      type_line(terminal, U"tail");
      FailingAllocator& failing_allocator = c.general ? t.general : t.pages;
      failing_allocator.fail_index = failing_allocator.allocations + failing;
      Result<void> resized = resize_to(terminal, t.general.allocator(), c.to, 24);
      failing_allocator.fail_index = SIZE_MAX;
      ASSERT_EQ(resize_check(terminal, *terminal.active), Rows{});
      if (resized) continue;
      ++failures;
      std::vector<std::string> lines = logical_lines(terminal.active->pages);
      ASSERT_FALSE(lines.empty());
      EXPECT_EQ(lines.back(), "tail");
      // Narrowing in place needs no memory, so no line is lost.
      if (c.to < 80) {
        EXPECT_GE(lines.size(), 4000u);
      }
      // The terminal goes on working at the size it has.
      type_line(terminal, U"after");
      ASSERT_TRUE(resize_to(terminal, t.general.allocator(), 80, 24));
      EXPECT_EQ(resize_check(terminal, *terminal.active), Rows{});
    }
    EXPECT_GT(failures, 1) << c.name;
  }
}

}  // namespace reflow_test
}  // namespace plinket::terminal
