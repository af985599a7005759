/*
 * Checks the output filter against tables of raw bytes and expected results, with styling on and
 * off. The tables cover what is kept, how far cursor moves may widen a row, which input already
 * counts as filtered, and how broken UTF-8 is replaced. Expected strings are written out byte for
 * byte, including the closing sequences that follow styled output containing an escape.
 */
#include "OrvaneApp/base/TerminalSnapshot.h"

#include <gtest/gtest.h>

namespace orvane {
namespace {

// A copy of the filter's private closing constant. The two must change together, or the styled
// expectations fail.
constexpr std::string_view kClose = "\x1b]8;;\x1b\\\x1b[0m";

struct SnapshotCase {
  std::string input;
  std::string styled;  // what safe(input, true) gives
  std::string plain;   // what safe(input, false) gives
};

TEST(TerminalSnapshot, KeepsOnlyTextColoursAndLinks) {
  // A std::string because a string literal can be joined to one with +, but not to a string_view.
  const std::string close(kClose);
  // Closing sequences are added when an escape was kept, and then a line feed if the output does
  // not end in one. A styled line that already ended in LF therefore gets a second one after the
  // closing. Cursor moves of 0, 40000, "2;3" or a number too large for an int yield no spaces, and
  // an OSC or CSI that never ends swallows the rest of the input.
  const SnapshotCase cases[] = {
      {"", "\n", "\n"},
      {"text", "text\n", "text\n"},
      {"a\tb\n", "a\tb\n", "a\tb\n"},
      {"one\r\ntwo\rthree\n", "one\ntwothree\n", "one\ntwothree\n"},
      {"\x01\x08\x0b\x7f|\x1c", "|\n", "|\n"},
      {"a\x1b[5Cb", "a     b\n", "a     b\n"},
      {"a\x1b[Cb", "a b\n", "a b\n"},
      {"a\x1b[0C\x1b[40000C\x1b[2;3C\x1b[99999999999Cb", "ab\n", "ab\n"},
      {"\x1b[1;31mred\x1b[0m\n", "\x1b[1;31mred\x1b[0m\n" + close + "\n", "red\n"},
      {"\x1b[38:2::255:0:0mx", "\x1b[38:2::255:0:0mx" + close + "\n", "x\n"},
      {"\x1b[?25h\x1b[2J\x1b[1;1Hx\x1b[>1;2c", "x\n", "x\n"},
      {"\x1b]8;;\x07", "\x1b]8;;\x1b\\" + close + "\n", "\n"},
      {"\x1b]0;title\x07x", "x\n", "x\n"},
      {"\x1b]8;id=1;https://a.example/\x1b\\link", "\x1b]8;id=1;https://a.example/\x1b\\link" + close + "\n",
       "link\n"},
      {"\x1b]8;;https://a.example/\tx\x1b\\y", "y\n", "y\n"},
      {"x\x1b]8;;https://a.example/ text", "x\n", "x\n"},
      {"x\x1b]8;;https://a.example/\x1b", "x\n", "x\n"},
      {"\x1b""7a\x1b=b\x1b(B", "abB\n", "abB\n"},
      // The character after a lone ESC goes whole, however many bytes it takes.
      {"a\x1b\xC3\xA9" "b\x1b\xF0\x9F\x98\x80" "c", "abc\n", "abc\n"},
      {"x\x1b", "x\n", "x\n"},
      {"x\x1b[12", "x\n", "x\n"},
      {"\xC2\x85\xC2\x9B" "31m\xC2\xA0", "31m\xC2\xA0\n", "31m\xC2\xA0\n"},
      {"a\xFF" "b", "a\xEF\xBF\xBD" "b\n", "a\xEF\xBF\xBD" "b\n"},
  };
  for (const auto& c : cases) {
    // PrintToString shows control bytes as escapes, so a failure message does not act on the
    // terminal it is printed in.
    EXPECT_EQ(TerminalSnapshot::safe(c.input, true), c.styled) << ::testing::PrintToString(c.input);
    EXPECT_EQ(TerminalSnapshot::safe(c.input, false), c.plain) << ::testing::PrintToString(c.input);
  }
}

TEST(TerminalSnapshot, CursorMovesNeverFillARowPastItsEnd) {
  const std::string limit(TerminalSnapshot::rowLimit, ' ');
  const std::string_view move = "\x1b[32767C";
  std::string many;
  // One move is 8 bytes, so this makes 524288 of them. Without the row limit they would ask for
  // about 17 billion spaces.
  for (int i = 0; i < 4 * 1024 * 1024 / 8; ++i) many += move;
  // In the third case the column is 2 after "ab", the first move takes it to 4002 and the second
  // adds just 94, reaching 4096. The "c" is still written there, because the limit holds back
  // spaces and not text.
  const SnapshotCase cases[] = {
      {std::string(move), limit + "\n", limit + "\n"},
      {"ab" + std::string(move) + "cd", "ab" + limit.substr(2) + "cd\n", "ab" + limit.substr(2) + "cd\n"},
      // Styles take no column; each line starts a row of its own.
      {"\x1b[1mab\x1b[0m\x1b[4000C\x1b[4000Cc\n\x1b[3Cd", "\x1b[1mab\x1b[0m" + limit.substr(2) + "c\n   d" + std::string(kClose) + "\n",
       "ab" + limit.substr(2) + "c\n   d\n"},
      // Four MiB of moves on one row make one row of spaces.
      {many, limit + "\n", limit + "\n"},
  };
  for (const auto& c : cases) {
    // Prints the first 40 bytes alone, as one input is four MiB long.
    EXPECT_EQ(TerminalSnapshot::safe(c.input, true), c.styled) << c.input.substr(0, 40);
    EXPECT_EQ(TerminalSnapshot::safe(c.input, false), c.plain) << c.input.substr(0, 40);
  }
}

TEST(TerminalSnapshot, TellsWhatTheFilterWouldKeepAsItIs) {
  // The last entry feeds the filter's own styled output back, closing sequences included, so both
  // functions have to agree on what is allowed.
  const std::string kept[] = {
      "",
      "text\tand\nlines\n",
      "\x1b[1;38:2::255:0:0mred\x1b[0m\xC2\xA0\xF0\x9F\x98\x80",
      "\x1b]8;id=1;https://a.example/\x1b\\link\x1b]8;;\x1b\\",
      TerminalSnapshot::safe("\x1b[5C\r\x1b]8;;https://a.example/\x07x\x1b[2J\xFF\x1b[1m", true),
  };
  for (const std::string& bytes : kept) EXPECT_TRUE(TerminalSnapshot::isFiltered(bytes)) << ::testing::PrintToString(bytes);
  // A hyperlink ended by BEL counts as changed although the filter keeps the link, because it
  // rewrites the ending as ESC \.
  const std::string changed[] = {
      "a\x1b[5Cb", "a\rb",         "\x1b[2J",          "\x1b]0;title\x1b\\", "\x1b]8;;https://a.example/\x07",
      "\x1b]8;;x",  "\xFF",          "\xC2\x85",          "\x7f",                "\x1b(B",
      "\x1b",       "\x1b[1",        "\xE2\x82",
  };
  for (const std::string& bytes : changed) EXPECT_FALSE(TerminalSnapshot::isFiltered(bytes)) << ::testing::PrintToString(bytes);
}

TEST(TerminalSnapshot, FilteringTwiceClosesOnceMore) {
  const std::string once = TerminalSnapshot::safe("\x1b[1mbold", true);
  // The first closing is itself made of kept escapes, so a second pass adds another. Styled output
  // thus grows with each pass, while text without escapes stays as it is.
  EXPECT_EQ(TerminalSnapshot::safe(once, true), once + std::string(kClose) + "\n");
  EXPECT_EQ(TerminalSnapshot::safe("plain\n", true), "plain\n");
}

TEST(TerminalSnapshot, InvalidUTF8BecomesOneReplacementPerMaximalSubpart) {
  const std::string r = "\xEF\xBF\xBD";
  // In the surrogate case ED allows a second byte up to 9F, so A0 is refused. ED becomes one
  // replacement, and A0 and 80, which cannot start a sequence, become one each. Literals are split
  // before "a" because a hex escape would otherwise take it as another digit.
  const std::pair<std::string, std::string> cases[] = {
      {"\xFF", r},
      {"\xC0\xAF", r + r},                       // overlong lead, then a lone continuation
      {"\xE2\x82", r},                           // truncated three-byte form
      {"\xE2\x82" "a", r + "a"},
      {"\xED\xA0\x80", r + r + r},               // a surrogate
      {"\xF0\x9F\x98", r},                       // truncated four-byte form
      {"\xF4\x90\x80\x80", r + r + r + r},       // above U+10FFFF
      {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},  // valid
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(TerminalSnapshot::validUTF8(in), out) << ::testing::PrintToString(in);
}

}  // namespace
}  // namespace orvane
