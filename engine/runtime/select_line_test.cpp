#include "engine/runtime/select_line.h"

#include <gtest/gtest.h>

#include <string_view>

#include "engine/runtime/pin_cell.h"
#include "engine/runtime/selection_test_util.h"

namespace plinket::runtime {
namespace {

using terminal::PointTag;

constexpr uint32_t kBlanks[] = {0, ' ', '\t'};

enum class Trim : uint8_t { none, blanks, empty_set };

struct LineCase {
  std::string_view input;
  uint16_t x;
  uint32_t y;  // screen rows
  Trim trim;
  bool semantic;
  std::string_view ends;
  std::string_view text;
};

void check_lines(uint16_t cols, uint16_t rows, std::span<const LineCase> cases) {
  for (const LineCase& c : cases) {
    SelectionTerminal t(cols, rows);
    t.feed(c.input);
    LineOptions options{.pin = t.pin(c.x, c.y, PointTag::screen), .semantic = c.semantic};
    if (c.trim == Trim::blanks) options.whitespace = std::span<const uint32_t>(kBlanks);
    if (c.trim == Trim::empty_set) options.whitespace = std::span<const uint32_t>();
    std::optional<terminal::Selection> line = select_line(options);
    EXPECT_EQ(t.ends(line), c.ends) << c.input << " at " << c.x << "," << c.y;
    EXPECT_EQ(t.text(line), c.text) << c.input << " at " << c.x << "," << c.y;
  }
}

TEST(SelectLineTest, SoftWrappedRowsAndTrimming) {
  const LineCase cases[] = {
      // Three rows of one line, from any of them.
      {"aaaaaaaaaabbbbbbbbbbcc", 3, 1, Trim::none, false, "0,0-9,2", "aaaaaaaaaabbbbbbbbbbcc"},
      {"aaaaaaaaaabbbbbbbbbbcc", 0, 2, Trim::none, false, "0,0-9,2", "aaaaaaaaaabbbbbbbbbbcc"},
      // A hard line end starts a new line even where the text runs on.
      {"aaaaaaaaaa\r\nbbbbbbbbbb", 3, 1, Trim::none, false, "0,1-9,1", "bbbbbbbbbb"},
      {"first\r\nsecond", 2, 0, Trim::blanks, false, "0,0-4,0", "first"},
      {"  ab cd   ", 0, 0, Trim::blanks, false, "2,0-6,0", "ab cd"},
      {"   abcdefghijk   ", 5, 1, Trim::blanks, false, "3,0-3,1", "abcdefghijk"},
      {"a\tb", 4, 0, Trim::blanks, false, "0,0-8,0", "a       b"},  // empty cells inside stay
      {"      ", 2, 0, Trim::blanks, false, "none", "none"},
      {"\r\nx", 4, 0, Trim::blanks, false, "none", "none"},
      {"\r\nx", 4, 0, Trim::none, false, "0,0-9,0", ""},
      {" ab ", 1, 0, Trim::empty_set, false, "0,0-3,0", " ab "},  // only empty cells are blank
  };
  check_lines(10, 4, cases);
}

// Shell-integration marks: "$ " prompt then typed input on one row; input
// wrapped after a prompt; input filling a row and output continuing it.
constexpr std::string_view kPromptInput =
    "\x1b]133;A\x07$ \x1b]133;B\x07"
    "echo hi";
constexpr std::string_view kWrappedInput =
    "\x1b]133;A\x07>>> \x1b]133;B\x07"
    "abcdefghij";
constexpr std::string_view kInputThenOutput =
    "\x1b]133;B\x07"
    "abcdefghij\x1b]133;C\x07xyz";

TEST(SelectLineTest, SemanticContent) {
  const LineCase cases[] = {
      {kPromptInput, 4, 0, Trim::none, true, "2,0-8,0", "echo hi"},
      {kPromptInput, 0, 0, Trim::none, true, "0,0-1,0", "$ "},
      {kPromptInput, 4, 0, Trim::none, false, "0,0-9,0", "$ echo hi"},
      // Input wrapped after a prompt: from the continuation row back to the
      // input's first cell.
      {kWrappedInput, 1, 1, Trim::none, true, "4,0-3,1", "abcdefghij"},
      // A continuation row that starts with other content: the line ends on
      // the row before.
      {kInputThenOutput, 3, 0, Trim::none, true, "0,0-9,0", "abcdefghij"},
      {kInputThenOutput, 1, 1, Trim::none, true, "0,1-9,1", "xyz"},
      {kInputThenOutput, 1, 1, Trim::blanks, true, "0,1-2,1", "xyz"},
  };
  check_lines(10, 4, cases);
}

TEST(SelectLineTest, HistoryAndTheLastRow) {
  SelectionTerminal t(10, 2);
  t.feed("old line here\r\nnewer\r\nnewest\r\nbottom");
  ASSERT_EQ(t.pages().total_rows, 5u);
  EXPECT_EQ(t.text(select_line({.pin = t.pin(3, 1, PointTag::screen)})), "old line here");
  EXPECT_EQ(t.ends(select_line({.pin = t.pin(3, 0, PointTag::screen)})), "0,0-9,1");
  // A bottom row still marked wrapped has nothing below it: the line ends
  // at its last column.
  terminal::Pin last = t.pin(0, 1);
  const_cast<terminal::Row&>(pin_row(last)).wrap = 1;
  EXPECT_EQ(t.ends(select_line({.pin = last})), "0,4-9,4");
}

}  // namespace
}  // namespace plinket::runtime
