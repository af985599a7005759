/*
 * Feeds escape sequences to a small terminal, formats it with chosen state bits and compares the
 * exact bytes. Most tests switch the content off so that only the state sequences remain. The
 * others check the plain form, the pin map's coordinates and the rows that each region of
 * formatter_init covers.
 */
#include "engine/terminal/formatter/formatter_terminal.h"

#include <gtest/gtest.h>

#include "engine/terminal/formatter/formatter_test_util.h"
#include "engine/terminal/page/page_node.h"

namespace plinket::terminal {
namespace formatter_terminal_test {

// Joins the flags into the mask TerminalFormatter::state expects; an empty list gives 0.
constexpr uint16_t bits(std::initializer_list<FormatterState> states) {
  uint16_t value = 0;
  for (FormatterState s : states) value |= static_cast<uint16_t>(s);
  return value;
}

using S = FormatterState;

// One terminal history and the exact VT bytes expected when only `state` is asked for.
struct StateCase {
  std::string_view name;
  std::string_view input;
  uint16_t state;
  std::string_view expected;
};

// Many inputs come back unchanged. In "margins", mode 69 is needed for the input's "s" to set
// margins, but is not expected back because the modes bit is off. In the pending wrap cases the
// fourth column is full and the cursor waits there; a cursor move would lose that wait, so the
// last character is printed again. The wide character covers columns 3 and 4, so its move goes to
// column 3.
const StateCase kStateCases[] = {
    {"default modes", "", bits({S::modes}), ""},
    {"dec mode on", "\x1b[?2004h", bits({S::modes}), "\x1b[?2004h"},
    {"dec mode off", "\x1b[?7l", bits({S::modes}), "\x1b[?7l"},
    {"ansi mode", "\x1b[4h", bits({S::modes}), "\x1b[4h"},
    {"full margins, no pwd", "", bits({S::scrolling_region, S::pwd}), ""},
    {"margins", "\x1b[2;3r\x1b[?69h\x1b[2;3s", bits({S::scrolling_region}), "\x1b[2;3r\x1b[2;3s"},
    {"pwd", "\x1b]7;file://h/tmp\x1b\\", bits({S::pwd}), "\x1b]7;file://h/tmp\x1b\\"},
    {"tab stops", "\x1b[3g\x1b[3G\x1bH", bits({S::tabstops}), "\x1b[3g\x1b[3G\x1bH\x1b[H"},
    {"keyboard", "\x1b[>4;2m", bits({S::keyboard}), "\x1b[>4;2m"},
    {"cursor", "\x1b[2;3H", bits({S::cursor}), "\x1b[2;3H"},
    {"cursor style", "\x1b[1;38;2;1;2;3m", bits({S::style}), "\x1b[0m\x1b[1m\x1b[38;2;1;2;3m"},
    {"cursor link", "\x1b]8;id=z;http://q\x1b\\", bits({S::hyperlink}), "\x1b]8;id=z;http://q\x1b\\"},
    {"protection", "\x1b[1\"q", bits({S::protection}), "\x1b[1\"q"},
    {"kitty keyboard", "\x1b[=5;1u", bits({S::kitty_keyboard}), "\x1b[=5;1u"},
    {"charsets", "\x1b)0\x1b*A\x0e\x1b|", bits({S::charsets}), "\x1b)0\x1b*A\x0e\x1b|"},
    {"pending wrap over a letter", "abcx", bits({S::cursor}), "\x1b[1;4Hx"},
    {"pending wrap over a wide character", "ab\xe4\xb8\xad", bits({S::cursor}), "\x1b[1;3H\xe4\xb8\xad"},
};

TEST(FormatterTerminalTest, StateSequences) {
  for (const StateCase& c : kStateCases) {
    SCOPED_TRACE(c.name);
    // A new terminal for each case, so no mode or margin leaks into the next.
    StreamTerminalTest t(4, 4);
    t.feed(c.input);
    TerminalFormatter f{.terminal = &t.terminal(),
                        .options = {.format = FormatterFormat::vt},
                        .content = FormatterContent::none,
                        .state = c.state};
    EXPECT_EQ(format_terminal_text(f), c.expected);
  }
}

TEST(FormatterTerminalTest, PendingWrapOverEmptyCell) {
  StreamTerminalTest t(4, 2);
  t.feed("\x1b[1;4H");
  // Set by hand because printing into the last column, the usual way to get a pending wrap, would
  // also fill the cell.
  t.screen().cursor.pending_wrap = true;
  TerminalFormatter f{.terminal = &t.terminal(),
                      .options = {.format = FormatterFormat::vt},
                      .content = FormatterContent::none,
                      .state = bits({S::cursor})};
  // The space brings the pending wrap about, then the cell is erased again between cursor save and
  // restore so that the wait survives. The literals are split because "\x1b7" would be read as one
  // longer hex escape.
  EXPECT_EQ(format_terminal_text(f), "\x1b[1;4H \x1b" "7\x1b[X\x1b" "8");
}

TEST(FormatterTerminalTest, OriginModeCursor) {
  StreamTerminalTest t(10, 10);
  // Margins are rows 6 to 10 and columns 4 to 10. Switching origin mode on last homes the cursor
  // to the region's corner, row 6, column 4 of the screen.
  t.feed("\x1b[6;10r\x1b[?69h\x1b[4;10s\x1b[?6h");
  TerminalFormatter f{.terminal = &t.terminal(),
                      .options = {.format = FormatterFormat::vt},
                      .content = FormatterContent::none,
                      .state = bits({S::modes, S::scrolling_region, S::cursor})};
  EXPECT_EQ(format_terminal_text(f), "\x1b[?6h\x1b[?69h\x1b[6;10r\x1b[4;10s\x1b[1;1H");
  // Without the modes bit the output never switches origin mode on, so the same cursor must be
  // given in absolute terms, 6;4 instead of 1;1.
  f.state = bits({S::scrolling_region, S::cursor});
  EXPECT_EQ(format_terminal_text(f), "\x1b[6;10r\x1b[4;10s\x1b[6;4H");
}

TEST(FormatterTerminalTest, PaletteEntry) {
  StreamTerminalTest t(4, 1);
  t.terminal().colors.palette.current[5] = {0x12, 0xab, 0x00};
  TerminalFormatter f{.terminal = &t.terminal(),
                      .options = {.format = FormatterFormat::vt},
                      .content = FormatterContent::none,
                      .state = bits({S::palette})};
  std::string vt = format_terminal_text(f);
  // Including the start of entry 6 shows that entries follow one another with nothing between
  // them.
  EXPECT_NE(vt.find("\x1b]4;5;rgb:12/ab/00\x1b\\\x1b]4;6;"), std::string::npos);
  EXPECT_TRUE(vt.starts_with("\x1b]4;0;rgb:"));
  f.options.format = FormatterFormat::html;
  std::string html = format_terminal_text(f);
  EXPECT_TRUE(html.starts_with("<style>:root{--vt-palette-0: #"));
  EXPECT_NE(html.find("--vt-palette-5: #12ab00;--vt-palette-6"), std::string::npos);
  EXPECT_TRUE(html.ends_with(";}</style>"));
}

// Every state bit is set, yet the plain form drops them all, the cursor group included.
TEST(FormatterTerminalTest, PlainWritesOnlyTheContent) {
  StreamTerminalTest t(4, 2);
  t.feed("\x1b[?2004h\x1b]7;file://h/x\x1b\\ab");
  TerminalFormatter f{.terminal = &t.terminal(), .options = {.trim = true}, .state = kFormatterStateAll};
  EXPECT_EQ(format_terminal_text(f), "ab");
}

TEST(FormatterTerminalTest, PinMapCoversStateBytes) {
  StreamTerminalTest t(4, 2);
  t.feed("\x1b[?2004hab");
  FormatterPinMap map;
  TerminalFormatter f{.terminal = &t.terminal(),
                      .options = {.format = FormatterFormat::vt, .trim = true},
                      .pin_map = FormatterPinMapRef{c_allocator(), &map},
                      .state = kFormatterStateAll};
  std::string out = format_terminal_text(f);
  // Each byte written, state sequences included, must have exactly one coordinate.
  ASSERT_EQ(map.coordinates.length, out.size());
  // Searches from the end because the palette written before the content may hold "ab" as hex
  // digits.
  size_t a = out.rfind("ab");
  EXPECT_EQ(map.coordinates.items[0], (CellCoordinate{0, 0}));
  EXPECT_EQ(map.coordinates.items[a], (CellCoordinate{0, 0}));
  EXPECT_EQ(map.coordinates.items[a + 1], (CellCoordinate{1, 0}));
  // The last byte belongs to state written after the content and repeats the coordinate of "b".
  EXPECT_EQ(map.coordinates.items[out.size() - 1], (CellCoordinate{1, 0}));
  formatter_pin_map_deinit(map, c_allocator());
}

std::string region_text(Terminal& terminal, FormatterRegion region) {
  auto record = formatter_init({}, terminal, region);
  if (!record) return "<none>";
  return format_screen_text(std::get<ScreenFormatter>(*record));
}

TEST(FormatterTerminalTest, InitRegions) {
  StreamTerminalTest t(4, 2);
  EXPECT_EQ(region_text(t.terminal(), FormatterRegion::history), "<none>");
  // Three lines on two rows push "a" into the history and leave "b" and "c" active.
  t.feed("a\r\nb\r\nc");
  EXPECT_EQ(region_text(t.terminal(), FormatterRegion::history), "a");
  EXPECT_EQ(region_text(t.terminal(), FormatterRegion::active), "b\nc");
  EXPECT_EQ(region_text(t.terminal(), FormatterRegion::screen), "a\nb\nc");
  auto record = formatter_init({.format = FormatterFormat::vt, .terminal = true}, t.terminal(), FormatterRegion::active);
  ASSERT_TRUE(record.has_value());
  EXPECT_EQ(std::get<TerminalFormatter>(*record).state, kFormatterStateAll);
}

// With a single row, each line feed moves one row into the history. The loop feeds until the last
// page is not the first and holds one row, which is then the active one, so the history has to end
// on the page before.
TEST(FormatterTerminalTest, HistoryEndsOnEarlierPageWhenActiveStartsAPage) {
  StreamTerminalTest t(4, 1);
  PageList& pages = t.screen().pages;
  uint32_t line = 0;
  t.feed("0");
  while (pages.first == pages.last || page_node_rows(*pages.last) != 1) t.feed("\r\n" + std::to_string(++line % 10));
  std::string history = region_text(t.terminal(), FormatterRegion::history);
  EXPECT_TRUE(history.ends_with(std::to_string((line - 1) % 10))) << history.substr(history.size() - 4);
}

}  // namespace formatter_terminal_test
}  // namespace plinket::terminal
