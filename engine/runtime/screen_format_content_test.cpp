/*
 * Feeds bytes to a small terminal and compares what the range reader returns. Reads go through
 * Reader, which hands in a dirty record and checks that no allocation outlives the read, so
 * clearing and ownership are tested along with the text. The tests go from line counts and prompt
 * stops to the viewport, styles and failing allocations.
 */
#include "engine/runtime/screen_format_content.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "engine/base/failing_allocator.h"
#include "engine/runtime/selection_test_util.h"
#include "engine/runtime/surface_history.h"
#include "engine/terminal/page/page_list_viewport.h"

namespace plinket::runtime {
namespace {

// OSC 133 marks: A opens the prompt and B ends it, so "$ " is prompt and whatever is fed
// afterwards counts as typed input.
constexpr std::string_view kPrompt = "\x1b]133;A\x07$ \x1b]133;B\x07";

struct Reader : SelectionTerminal {
  FailingAllocator allocator;

  Reader(uint16_t cols, uint16_t rows, std::string_view bytes) : SelectionTerminal(cols, rows) {
    feed(bytes);
  }

  // The text read, or "failed".
  std::string read(ContentRead request) {
    // The record starts with junk in every field, so a read that forgets to clear it shows up as a
    // wrong pointer, length or sentinel.
    plinket_string_s out{"x", 1, true};
    if (!screen_format_content(screen(), request, allocator.allocator(), out)) {
      EXPECT_EQ(out.ptr, nullptr);
      return "failed";
    }
    EXPECT_FALSE(out.sentinel);
    std::string text(out.ptr == nullptr ? "" : out.ptr, out.len);
    EXPECT_TRUE(out.ptr != nullptr || out.len == 0);
    // Freed with the reported length as its size, which is correct only if the buffer was cut to
    // exactly that length.
    allocator.allocator().free(const_cast<char*>(out.ptr), out.len, 1);
    EXPECT_EQ(allocator.live_bytes, 0u);
    return text;
  }

  std::string read_to_prompt(ContentRead request = {}) {
    // The stop is looked up at the time of the read, after all bytes are fed. Without marks the
    // read is expected to cover everything, as the "no marks" case shows.
    request.prompt_stop = history_prompt_stop(screen());
    return read(request);
  }
};

// The terminal is 10 by 4. The 22-character line fills three rows yet counts as one line. Six
// lines push "1" and "2" into the scrollback, so asking for five must reach back there to start at
// "2".
TEST(ScreenFormatContentTest, LastLogicalLinesUpToTheLastText) {
  struct Case {
    std::string_view name;
    std::string_view bytes;
    uint64_t lines;
    std::string_view text;
  } const cases[] = {
      {"all", "one\r\ntwo\r\nthree", 0, "one\ntwo\nthree"},
      {"last", "one\r\ntwo\r\nthree", 1, "three"},
      {"last two", "one\r\ntwo\r\nthree", 2, "two\nthree"},
      {"more than there are", "one\r\ntwo\r\nthree", 9, "one\ntwo\nthree"},
      {"trailing blank rows", "one\r\n\r\n\r\n", 1, "one"},
      {"a wrapped line counts once", "a\r\nxxxxxxxxxxyyyyyyyyyyzz", 1, "xxxxxxxxxxyyyyyyyyyyzz"},
      {"a wrapped line and one more", "a\r\nb\r\nxxxxxxxxxxyyyyyyyyyyzz", 2, "b\nxxxxxxxxxxyyyyyyyyyyzz"},
      {"from the scrollback", "1\r\n2\r\n3\r\n4\r\n5\r\n6", 5, "2\n3\n4\n5\n6"},
      {"blanks, tabs and backgrounds are no text", "  \t \x1b[41m\x1b[K\r\n \x1b[44m\x1b[2K", 0, ""},
      {"nothing written", "", 0, ""},
  };
  for (const Case& c : cases) {
    Reader t(10, 4, c.bytes);
    EXPECT_EQ(t.read({.lines = c.lines}), c.text) << c.name;
  }
}

// In the two-row prompt the second row is marked as a continuation (k=s). Expecting only "out"
// means the stop has to be the prompt's first row, not its last.
TEST(ScreenFormatContentTest, EndsAboveThePromptStop) {
  struct Case {
    std::string_view name;
    std::string bytes;
    std::string_view text;
  } const cases[] = {
      {"waiting at a prompt", "$ ls\r\nout1\r\nout2\r\n" + std::string(kPrompt) + "typed",
       "$ ls\nout1\nout2"},
      {"the prompt on the first row", std::string(kPrompt) + "typed", ""},
      {"a marked row below the text", "text\r\n\r\n\x1b]133;A\x07", "text"},
      {"a two-row prompt", "out\r\n\x1b]133;A\x07line 1\r\n\x1b]133;A;k=s\x07> ", "out"},
      {"no marks", "one\r\ntwo", "one\ntwo"},
  };
  for (const Case& c : cases) {
    Reader t(20, 6, c.bytes);
    EXPECT_EQ(t.read_to_prompt(), c.text) << c.name;
  }
}

TEST(ScreenFormatContentTest, ThePromptStopCountsLinesFromAboveIt) {
  Reader t(20, 6, "a\r\nb\r\nc\r\n" + std::string(kPrompt) + "next");
  EXPECT_EQ(t.read_to_prompt({.lines = 2}), "b\nc");
}

TEST(ScreenFormatContentTest, ViewportReadsTheRowsShownWhileScrolledBack) {
  Reader t(10, 3, "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7");
  // Seven lines on three rows leave four in the history. Scrolling to row 1 shows 2 to 4, so a
  // limit of one line counts from the last row shown and gives "4", not "7".
  terminal::page_list_scroll(t.pages(), {.kind = terminal::ScrollKind::row, .row = 1});
  EXPECT_EQ(t.read({.viewport_only = true}), "2\n3\n4");
  EXPECT_EQ(t.read({.viewport_only = true, .lines = 1}), "4");
  EXPECT_EQ(t.read({}), "1\n2\n3\n4\n5\n6\n7");
  // A prompt above the viewport leaves nothing of it to read.
  Reader p(10, 3, std::string(kPrompt) + "x\r\n1\r\n2\r\n3\r\n4\r\n5");
  EXPECT_EQ(p.read_to_prompt({.viewport_only = true}), "");
}

TEST(ScreenFormatContentTest, StyledTextKeepsStylesAndLinks) {
  Reader t(40, 4,
           "\x1b[1;31mred\x1b[0m plain \x1b[38;5;208mo\x1b[0m\r\n"
           "\x1b]8;;http://x.test/\x1b\\link\x1b]8;;\x1b\\ after");
  EXPECT_EQ(t.read({.styled = true}),
            "\x1b[0m\x1b[1m\x1b[38;5;1mred\x1b[0m plain \x1b[0m\x1b[38;5;208mo\x1b[0m\r\n"
            "\x1b]8;;http://x.test/\x1b\\link\x1b]8;;\x1b\\ after");
  // Without a palette, red stays the index 38;5;1. With one, the entry's RGB value is written,
  // here 38;2;1;2;3.
  terminal::Palette palette = terminal::color_palette_builtin();
  palette[1] = {1, 2, 3};
  std::string coloured = t.read({.styled = true, .palette = &palette});
  EXPECT_NE(coloured.find("\x1b[38;2;1;2;3mred"), std::string::npos) << coloured;
}

TEST(ScreenFormatContentTest, OutOfMemoryFailsWithTheRecordCleared) {
  Reader t(20, 4, "some text\r\nmore");
  size_t fail = 0;
  for (;; ++fail) {
    // The index is relative to the allocations made so far, so each pass lets one more allocation
    // through before the failure. The loop ends at the first read that succeeds, and `fail` above
    // 0 proves that a failure was met on the way.
    t.allocator.fail_index = t.allocator.allocations + fail;
    std::string text = t.read({.styled = true});
    if (text == "failed") continue;
    EXPECT_EQ(text, "some text\r\nmore");
    break;
  }
  EXPECT_GT(fail, 0u);
}

}  // namespace
}  // namespace plinket::runtime
