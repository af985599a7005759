#include "engine/runtime/selection_output.h"

#include <gtest/gtest.h>

#include <string_view>

#include "engine/runtime/screen_last_command.h"
#include "engine/runtime/selection_test_util.h"

namespace plinket::runtime {
namespace {

using terminal::PointTag;

// A shell session with shell-integration marks, two rows of it in the
// history of a 20 x 6 terminal. Screen rows:
//   0 preamble   1 more        2 "$ ls" (prompt)   3 file1   4 file2
//   5 "$ true" (prompt, no output)   6 "$ echo" (prompt)   7 hi
constexpr std::string_view kSession =
    "preamble\r\nmore\r\n"
    "\x1b]133;A\x07$ \x1b]133;B\x07ls\r\n\x1b]133;C\x07"
    "file1\r\nfile2\r\n\x1b]133;D\x07"
    "\x1b]133;A\x07$ \x1b]133;B\x07true\r\n\x1b]133;C\x07\x1b]133;D\x07"
    "\x1b]133;A\x07$ \x1b]133;B\x07"
    "echo\r\n\x1b]133;C\x07hi";

struct Session : SelectionTerminal {
  Session() : SelectionTerminal(20, 6) { feed(kSession); }
};

TEST(SelectionOutputTest, BlocksAroundOutputCells) {
  struct Case {
    uint16_t x;
    uint32_t y;  // screen rows
    std::string_view ends;
    std::string_view text;
  } const cases[] = {
      {2, 3, "0,3-4,4", "file1\nfile2"},
      {0, 4, "0,3-4,4", "file1\nfile2"},
      {12, 3, "0,3-4,4", "file1\nfile2"},   // a blank output cell
      {1, 7, "0,7-1,7", "hi"},              // the last command runs to the end of the screen
      {3, 0, "0,0-3,1", "preamble\nmore"},  // above the first prompt: from the top of the history
      {0, 2, "none", "none"},               // prompt
      {2, 2, "none", "none"},               // input
      {3, 5, "none", "none"},
  };
  Session t;
  ASSERT_EQ(t.pages().total_rows, 8u);
  for (const Case& c : cases) {
    std::optional<terminal::Selection> block =
        selection_output_at(t.screen(), t.pin(c.x, c.y, PointTag::screen));
    EXPECT_EQ(t.ends(block), c.ends) << c.x << "," << c.y;
    EXPECT_EQ(t.text(block), c.text) << c.x << "," << c.y;
  }
}

TEST(SelectionOutputTest, LastCommandOfAPrompt) {
  struct Case {
    uint32_t prompt_row;
    std::string_view ends;
  } const cases[] = {
      {2, "0,3-4,4"},
      {5, "none"},  // the command printed nothing
      {6, "0,7-1,7"},
  };
  Session t;
  for (const Case& c : cases) {
    terminal::Pin prompt = t.pin(0, c.prompt_row, PointTag::screen);
    EXPECT_EQ(t.ends(screen_find_last_command(t.pages(), prompt)), c.ends) << c.prompt_row;
  }
}

TEST(SelectionOutputTest, NoPromptsNoBlock) {
  SelectionTerminal t(20, 4);
  t.feed("plain output\r\nno marks");
  EXPECT_EQ(t.ends(selection_output_at(t.screen(), t.pin(1, 0))), "none");
}

}  // namespace
}  // namespace plinket::runtime
