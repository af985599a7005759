#include "engine/terminal/formatter/formatter.h"

#include <gtest/gtest.h>

#include "engine/terminal/formatter/formatter_test_util.h"
#include "engine/terminal/page/page_node.h"

namespace plinket::terminal {
namespace formatter_test {

constexpr auto kPlain = FormatterFormat::plain;
constexpr auto kVt = FormatterFormat::vt;

// Terminal size, input and options for one exact output of the whole screen.
struct ContentCase {
  std::string_view name;
  uint16_t cols;
  uint16_t rows;
  std::string_view input;
  FormatterFormat format;
  bool unwrap;
  bool trim;
  std::string_view expected;
};

// Blank rows at the end vanish in plain form but stay in VT: with "c" on the third of six rows,
// three line breaks follow it. Blank cells between letters become a cursor move in VT and spaces
// in plain form. Typed spaces are text and stay unless trimmed. Cells erased with a background
// hold a colour but no text, so VT writes them as spaces and plain form writes nothing.
constexpr ContentCase kContentCases[] = {
    {"rows plain", 10, 4, "ab\r\n\r\n\r\nc", kPlain, false, false, "ab\n\n\nc"},
    {"rows vt", 10, 4, "ab\r\n\r\n\r\nc", kVt, false, false, "ab\r\n\r\n\r\nc"},
    {"blank tail plain", 10, 6, "ab\r\n\r\nc", kPlain, false, false, "ab\n\nc"},
    {"blank tail vt", 10, 6, "ab\r\n\r\nc", kVt, false, false, "ab\r\n\r\nc\r\n\r\n\r\n"},
    {"blank tail vt trim", 10, 6, "ab\r\n\r\nc", kVt, false, true, "ab\r\n\r\nc"},
    {"gap vt", 10, 1, "a\x1b[3Cb", kVt, false, false, "a\x1b[3Cb"},
    {"gap plain", 10, 1, "a\x1b[3Cb", kPlain, false, false, "a   b"},
    {"spaces plain", 10, 1, "a b  ", kPlain, false, false, "a b  "},
    {"spaces plain trim", 10, 1, "a b  ", kPlain, false, true, "a b"},
    {"bold palette vt", 10, 1, "\x1b[1;31mx\x1b[0my", kVt, false, false, "\x1b[0m\x1b[1m\x1b[38;5;1mx\x1b[0my"},
    {"background vt", 10, 1, "\x1b[41m\x1b[2X", kVt, false, false, "\x1b[0m\x1b[48;5;1m  \x1b[0m"},
    {"background plain", 10, 1, "\x1b[41m\x1b[2X", kPlain, false, false, ""},
    {"styled space vt", 10, 1, "\x1b[4m \x1b[0mz", kVt, false, false, "\x1b[0m\x1b[4m \x1b[0mz"},
    {"grapheme", 10, 1, "\x1b[?2027he\xcc\x81!", kPlain, false, false, "e\xcc\x81!"},
    {"links vt", 10, 1, "\x1b]8;;http://a\x1b\\x\x1b]8;id=k;http://b\x1b\\y\x1b]8;;\x1b\\z", kVt, false, false,
     "\x1b]8;;http://a\x1b\\x\x1b]8;id=k;http://b\x1b\\y\x1b]8;;\x1b\\z"},
};

TEST(FormatterTest, ContentForms) {
  for (const ContentCase& c : kContentCases) {
    SCOPED_TRACE(c.name);
    StreamTerminalTest t(c.cols, c.rows);
    t.feed(c.input);
    FormatterOptions options{.format = c.format, .unwrap = c.unwrap, .trim = c.trim};
    EXPECT_EQ(format_screen_text(t.screen(), options), c.expected);
  }
}

// `unwrap` decides whether a soft-wrapped row is joined to the next or ends in a line break.
struct WrapCase {
  std::string_view name;
  std::string_view input;
  FormatterFormat format;
  bool unwrap;
  std::string_view expected;
};

// The first row "ab" and two blank cells, soft-wrapped onto "ef".
constexpr WrapCase kWrapCases[] = {
    {"wrap blanks unwrap plain", "abcdef", kPlain, true, "ab  ef"},
    {"wrap blanks plain", "abcdef", kPlain, false, "ab\nef"},
    {"wrap blanks unwrap vt", "\x1b[1mabcdef", kVt, true,
     "\x1b[0m\x1b[1mab\x1b[0m  \x1b[0m\x1b[1mef\x1b[0m"},
    {"wrap blanks vt", "\x1b[1mabcdef", kVt, false,
     "\x1b[0m\x1b[1mab\x1b[0m\r\n\x1b[0m\x1b[1mef\x1b[0m"},
};

TEST(FormatterTest, SoftWrapEndingInBlanks) {
  for (const WrapCase& c : kWrapCases) {
    SCOPED_TRACE(c.name);
    StreamTerminalTest t(4, 2);
    t.feed(c.input);
    // "abcdef" on four columns wraps after "d". Overwriting the cells of "c" and "d" directly
    // leaves the row marked as wrapped while it ends in blanks. The new cells carry no style
    // either, hence the reset before the two spaces in the bold case.
    Page& page = page_node_page(*t.screen().pages.first);
    page_cell(page, 0, 2) = Cell{};
    page_cell(page, 0, 3) = Cell{};
    FormatterOptions options{.format = c.format, .unwrap = c.unwrap};
    EXPECT_EQ(format_screen_text(t.screen(), options), c.expected);
  }
}

// A row full to its last column, soft-wrapped onto a row that starts with
// blank cells: the cursor waits to wrap there, so a cursor move would stay
// on the first row; the blanks are spaces, and the bytes fed back give the
// same rows.
TEST(FormatterTest, AJoinedRowStartingWithBlanks) {
  StreamTerminalTest t(4, 2);
  // Eight letters fill both rows, so the first one is soft-wrapped; blanking "e" and "f" then
  // makes the second start with a gap.
  t.feed("abcdefgh");
  Page& page = page_node_page(*t.screen().pages.first);
  page_cell(page, 1, 0) = Cell{};
  page_cell(page, 1, 1) = Cell{};
  std::string vt = format_screen_text(t.screen(), {.format = kVt, .unwrap = true});
  EXPECT_EQ(vt, "abcd  gh");
  // With a real line break before it the cursor is on the second row already, so here the gap can
  // be a cursor move.
  EXPECT_EQ(format_screen_text(t.screen(), {.format = kVt}), "abcd\r\n\x1b[2Cgh");
  StreamTerminalTest fed(4, 2);
  // After "abcd" the wrap is pending, and the first space triggers it, landing in column 0 of the
  // second row.
  fed.feed(vt);
  EXPECT_EQ(fed.text(), (std::vector<std::string>{"abcd", "  gh"}));
}

TEST(FormatterTest, PaletteGivesRgb) {
  StreamTerminalTest t(10, 1);
  t.feed("\x1b[1;31mx\x1b[0my");
  Palette palette = color_palette_builtin();
  // SGR 31 stores palette index 1, so "x" takes this entry, written in decimal: 0x12 is 18 and
  // 0xab is 171.
  palette[1] = {0x12, 0xab, 0x00};
  FormatterOptions options{.palette = &palette, .format = kVt};
  EXPECT_EQ(format_screen_text(t.screen(), options), "\x1b[0m\x1b[1m\x1b[38;2;18;171;0mx\x1b[0my");
}

TEST(FormatterTest, DefaultColoursPrologue) {
  StreamTerminalTest t(10, 1);
  t.feed("x");
  FormatterOptions options{.background = config::Rgb{0, 0, 0x10},
                           .foreground = config::Rgb{0xff, 0xfe, 0xfd},
                           .format = kVt};
  // The foreground (OSC 10) comes before the background (OSC 11), both ahead of the content. The
  // plain form leaves them out.
  EXPECT_EQ(format_screen_text(t.screen(), options), "\x1b]10;rgb:ff/fe/fd\x1b\\\x1b]11;rgb:00/00/10\x1b\\x");
  options.format = kPlain;
  EXPECT_EQ(format_screen_text(t.screen(), options), "x");
}

TEST(FormatterTest, SelectionOnWideTailTakesTheWholeCharacter) {
  StreamTerminalTest t(10, 2);
  t.feed("a\xe4\xb8\xad" "bc");
  // The wide character covers columns 1 and 2, and the selection starts on its second half. Column
  // 3, the last one selected, holds "b", so "c" stays out.
  EXPECT_EQ(format_screen_text(t.screen(), {}, active_selection(t.screen(), 2, 0, 3, 0)), "\xe4\xb8\xad" "b");
}

TEST(FormatterTest, UnwrapTakesWideCharacterMovedByTheWrap) {
  StreamTerminalTest t(4, 2);
  // After "abc" one column is left and the wide character needs two, so it moves to the second
  // row. The selection covers the first row only, yet with unwrap the character still belongs to
  // that line and is taken along.
  t.feed("abc\xe4\xb8\xad");
  Selection first_row = active_selection(t.screen(), 0, 0, 3, 0);
  EXPECT_EQ(format_screen_text(t.screen(), {.unwrap = true}, first_row), "abc\xe4\xb8\xad");
  EXPECT_EQ(format_screen_text(t.screen(), {}, first_row), "abc");
}

TEST(FormatterTest, RectangleSelection) {
  StreamTerminalTest t(6, 3);
  t.feed("abcdef\r\nghijkl\r\nmnopqr");
  // The final `true` makes the selection a rectangle: columns 1 to 2 of each row. A running
  // selection would take the middle row whole.
  EXPECT_EQ(format_screen_text(t.screen(), {}, active_selection(t.screen(), 1, 0, 2, 2, true)), "bc\nhi\nno");
}

TEST(FormatterTest, PageStartBeyondColumnsPassesTrailingOn) {
  StreamTerminalTest t(4, 2);
  t.feed("ab");
  ByteWriterGrowing out(c_allocator());
  // Column 4 is one past the last of four, so this page has nothing to write. The incoming counts
  // must come back unchanged for the next page, or the blanks would be lost.
  FormatterTrailing incoming{.line_breaks = 3, .blank_cells = 2};
  auto result = formatter_format_page(page_node_page(*t.screen().pages.first), {}, out.writer, std::nullopt,
                                      {.start_x = 4}, incoming);
  ASSERT_TRUE(result.has_value());
  EXPECT_EQ(result->line_breaks, 3u);
  EXPECT_EQ(result->blank_cells, 2u);
  EXPECT_EQ(out.writer.end, 0u);
  byte_writer_growing_free(out);
}

TEST(FormatterTest, CodepointMap) {
  StreamTerminalTest t(10, 1);
  t.feed("abc\xf0\x9f\x98\x80");
  // Ranges include both ends. "b" lies in the first two entries and the later one wins, giving
  // "\xc3\xa9!" instead of "x". A replacement may be several codepoints long. 0xD800 is a
  // surrogate, which UTF-8 cannot encode, so U+FFFD is written for it.
  const CodepointMapEntry map[] = {
      {'a', 'c', uint32_t{'x'}},
      {'b', 'b', std::string_view("\xc3\xa9!")},
      {0x1F600, 0x1F600, uint32_t{0xD800}},
  };
  EXPECT_EQ(format_screen_text(t.screen(), {.codepoint_map = map}), "x\xc3\xa9!x\xef\xbf\xbd");
}

}  // namespace formatter_test
}  // namespace plinket::terminal
