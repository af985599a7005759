/*
 * Feeds escape sequences to small terminals and checks the three stages of keeping history: what
 * is written, which terminals accept a feed, and what the clean-up leaves. The prompt and session
 * strings are shared by the cases of the first test, which differ in what follows the session and
 * in whether the shell has exited.
 */
#include "engine/runtime/surface_history.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "engine/base/failing_allocator.h"
#include "engine/runtime/pin_cell.h"
#include "engine/runtime/selection_test_util.h"

namespace plinket::runtime {
namespace {

// OSC 133 marks: A begins the prompt and B ends it, so what follows B is input.
const std::string kPrompt = "\x1b]133;A\x07$ \x1b]133;B\x07";
// C begins the command's output and D ends it, here with exit status 0.
const std::string kSession = kPrompt +
                             "ls\r\n\x1b]133;C\x07"
                             "file\r\n\x1b]133;D;0\x07";

std::string written(SelectionTerminal& t, bool child_exited, uint64_t lines = 0) {
  FailingAllocator allocator;
  // Starts out filled, so that a writer which failed to replace it would show up in the text.
  plinket_string_s out{"x", 1, true};
  EXPECT_TRUE(surface_write_history(t.terminal(), child_exited, lines, allocator.allocator(), out));
  std::string text(out.ptr == nullptr ? "" : out.ptr, out.len);
  allocator.allocator().free(const_cast<char*>(out.ptr), out.len, 1);
  // With the result given back, nothing that formatting allocated may remain.
  EXPECT_EQ(allocator.live_bytes, 0u);
  return text;
}

TEST(SurfaceHistoryTest, LeavesOutThePromptTheShellWaitsAt) {
  struct Case {
    std::string_view name;
    std::string bytes;
    bool child_exited;
    bool at_prompt;
    std::string_view history;
  } const cases[] = {
      {"at a fresh prompt", kSession + kPrompt, false, true, "$ ls\r\nfile"},
      {"typing at it", kSession + kPrompt + "echo", false, true, "$ ls\r\nfile"},
      {"a command runs",
       kSession + kPrompt +
           "sleep\r\n\x1b]133;C\x07"
           "zz",
       false, false, "$ ls\r\nfile\r\n$ sleep\r\nzz"},
      {"the shell has exited", kSession + kPrompt + "echo", true, false, "$ ls\r\nfile\r\n$ echo"},
      {"a program on the alternate screen", kSession + kPrompt + "vi\r\n\x1b[?1049hfull screen", false, false,
       "$ ls\r\nfile\r\n$ vi"},
      {"no shell integration", "plain\r\n$ ", false, false, "plain\r\n$"},
  };
  // Where the shell is not at a prompt the last `$` row stays in the history. The trailing blank
  // of `$ ` is dropped in the expected text.
  for (const Case& c : cases) {
    SelectionTerminal t(20, 8);
    t.feed(c.bytes);
    EXPECT_EQ(surface_at_prompt(t.terminal(), c.child_exited), c.at_prompt) << c.name;
    EXPECT_EQ(written(t, c.child_exited), c.history) << c.name;
  }
}

// Each refused case trips a different check. In the scrollback case five line feeds on four rows
// push two rows off the top, and the cursor then goes home, so the row count alone can refuse it.
// After `x\r` the cursor is home as well, which leaves the text in the first cell.
TEST(SurfaceHistoryTest, TakesOnlyAFreshTerminal) {
  struct Case {
    std::string_view name;
    std::string_view bytes;
    bool accepts;
  } const cases[] = {
      {"nothing written", "", true},
      {"a background only", "\x1b[41m\x1b[K", true},
      {"the cursor moved", "\x1b[2;3H", false},
      {"text in the first cell", "x\r", false},
      {"scrollback", "\r\n\r\n\r\n\r\n\r\n\x1b[H", false},
      {"the alternate screen", "\x1b[?1049h", false},
  };
  for (const Case& c : cases) {
    SelectionTerminal t(10, 4);
    t.feed(c.bytes);
    EXPECT_EQ(history_feed_accepts(t.terminal()), c.accepts) << c.name;
  }
}

TEST(SurfaceHistoryTest, CleaningEmptiesBackgroundOnlyCellsAndKeepsStyledText) {
  SelectionTerminal t(10, 3);
  // Paints the whole screen, writes `ab` over it, then paints row 1 in another colour. Row 0 from
  // column 2 on and the two rows below it hold a background without text.
  t.feed("\x1b[41m\x1b[2Kab\x1b[0m\r\n\x1b[44m\x1b[K");
  terminal::Pin row0 = t.pin(0, 0);
  const uint16_t style = pin_cell(row0).style_id;
  ASSERT_NE(style, 0u);
  history_feed_clean(t.screen());
  for (uint32_t y = 0; y < 3; ++y) {
    EXPECT_EQ(pin_row(t.pin(0, y)).dirty, 1u) << y;
    // Row 0 is checked from column 2, past the two letters.
    for (uint16_t x = y == 0 ? 2 : 0; x < 10; ++x) {
      const terminal::Cell& cell = pin_cell(t.pin(x, y));
      EXPECT_EQ(cell.content_tag, terminal::ContentTag::codepoint) << x << "," << y;
      EXPECT_EQ(cell.content, 0u) << x << "," << y;
    }
  }
  EXPECT_EQ(pin_cell(t.pin(1, 0)).codepoint(), uint32_t{'b'});
  EXPECT_EQ(pin_cell(t.pin(1, 0)).style_id, style);
}

}  // namespace
}  // namespace plinket::runtime
