/*
 * Plays shell sessions written out with semantic marks into a small terminal and checks the text
 * the history reads return. The helpers in Shell run a read, copy the result into a string, free
 * it and check that no allocated byte is left, so the tests compare plain text and cover ownership
 * as they go. Most sessions are built from one finished command and a bare prompt, and the last
 * test lets chosen allocations fail.
 */
#include "engine/runtime/surface_command_reads.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "engine/base/failing_allocator.h"
#include "engine/runtime/selection_test_util.h"

namespace plinket::runtime {
namespace {

// Mark A opens the prompt and B ends it, so "$ " is prompt text and whatever follows B counts as
// input.
const std::string kPrompt = "\x1b]133;A\x07$ \x1b]133;B\x07";

// One finished command at a prompt, as shell integration marks it.
std::string command(std::string_view line, std::string_view output = "", int status = 0) {
  // C starts the output and D closes the command with its status. Without output no line break is
  // added, so the row between C and D stays free of an empty output line.
  return kPrompt + std::string(line) + "\r\n\x1b]133;C\x07" + std::string(output) +
         (output.empty() ? "" : "\r\n") + "\x1b]133;D;" + std::to_string(status) + "\x07";
}

// Four prompts: a finished echo, a bare Enter, a failed command without output, and the prompt now
// waiting. The bare Enter has no C or D mark, and the tests below expect both reads to pass over
// it.
const std::string kSession =
    command("echo one", "one") + kPrompt + "\r\n" + command("false", "", 1) + kPrompt;

// The default of 20 columns is narrow on purpose for the tests: the long command and output lines
// below must wrap.
struct Shell : SelectionTerminal {
  // Handed only to the reads, so its live bytes are those of results not yet freed.
  FailingAllocator allocator;
  explicit Shell(std::string_view bytes, uint16_t cols = 20) : SelectionTerminal(cols, 12) { feed(bytes); }

  std::string take(plinket_string_s& out) {
    // The text is copied before the buffer goes; a null pointer stands for empty text and must
    // come with length 0.
    std::string text(out.ptr == nullptr ? "" : out.ptr, out.len);
    allocator.allocator().free(const_cast<char*>(out.ptr), out.len, 1);
    return text;
  }
  // The entries, split at their NULs.
  std::vector<std::string> inputs(uint64_t max) {
    plinket_string_s out{};
    EXPECT_TRUE(surface_read_command_inputs(terminal(), max, allocator.allocator(), out));
    std::string text = take(out);
    // The splitting below relies on this: each search for a NUL has to find one.
    EXPECT_TRUE(text.empty() || text.back() == '\0');
    std::vector<std::string> entries;
    // "\0false\0echo one\0" splits at 0, 6 and 15 into "", "false" and "echo one"; a leading NUL
    // is an empty entry, not the end.
    for (size_t at = 0; at < text.size();) {
      size_t end = text.find('\0', at);
      entries.push_back(text.substr(at, end - at));
      at = end + 1;
    }
    EXPECT_EQ(allocator.live_bytes, 0u);
    return entries;
  }
  // "command => output", "truncated" appended, or "none".
  std::string last(LastCommandRead read) {
    LastCommand out;
    EXPECT_TRUE(surface_read_last_command(terminal(), read, allocator.allocator(), out));
    // Strings are taken only from a found command, so a read that finds none must not leave an
    // allocation behind.
    std::string text = out.found ? take(out.command) + " => " + take(out.output) : "none";
    if (out.truncated) text += " truncated";
    EXPECT_EQ(allocator.live_bytes, 0u);
    return text;
  }
};

using Entries = std::vector<std::string>;

// The waiting prompt counts towards the maximum, so 2 gives its empty line and "false". A soft
// wrap adds no break, while a continuation prompt, marked k=s, stays inside its command's entry
// instead of starting another.
TEST(SurfaceCommandReadsTest, CommandInputsNewestFirst) {
  struct Case {
    std::string_view name;
    std::string bytes;
    uint64_t max;
    Entries entries;
  } const cases[] = {
      {"at a fresh prompt", kSession, 10, {"", "false", "echo one"}},
      {"only as many as asked", kSession, 2, {"", "false"}},
      {"none asked", kSession, 0, {}},
      {"typing at the prompt", kSession + "echo typed", 10, {"echo typed", "false", "echo one"}},
      {"a wrapped command line is one line",
       command("echo aaaaaaaaaaaaaaaaaaaaaaaaaa", "x") + kPrompt,
       10,
       {"", "echo aaaaaaaaaaaaaaaaaaaaaaaaaa"}},
      {"a command over two rows keeps its break and continuation prompt",
       kPrompt +
           "for x\r\n\x1b]133;A;k=s\x07> \x1b]133;B\x07"
           "done\r\n\x1b]133;C\x07\x1b]133;D;0\x07" +
           kPrompt,
       10,
       {"", "for x\n> done"}},
      {"no shell integration", "plain text", 10, {}},
  };
  for (const Case& c : cases) {
    Shell t(c.bytes);
    EXPECT_EQ(t.inputs(c.max), c.entries) << c.name;
  }
}

// Only finished commands have a position: 2 skips the bare Enter and reaches "echo one", and 3
// lies past the oldest. Finding nothing is still a successful read.
TEST(SurfaceCommandReadsTest, LastCommandByPositionWithItsOwnOutput) {
  struct Case {
    uint64_t position;
    std::string_view read;
  } const cases[] = {
      {0, "false => "},
      {1, "false => "},
      {2, "echo one => one"},
      {3, "none"},
  };
  Shell t(kSession);
  for (const Case& c : cases) EXPECT_EQ(t.last({.position = c.position}), c.read) << c.position;
  Shell typing(kSession + "echo not yet run");
  EXPECT_EQ(typing.last({.position = 1}), "false => ");
  Shell empty("no marks at all");
  EXPECT_EQ(empty.last({}), "none");
}

TEST(SurfaceCommandReadsTest, OutputCutToTheLastLines) {
  std::string output;
  // Fifty lines are more than the terminal's 12 rows, so the output reaches into the scrollback.
  for (int i = 1; i <= 50; ++i) output += (i > 1 ? "\r\n" : "") + std::to_string(i);
  Shell t(command("seq 50", output) + kPrompt);
  EXPECT_EQ(t.last({.lines = 3}), "seq 50 => 48\n49\n50 truncated");
  // A limit equal to the number of lines cuts nothing and must not report truncation.
  EXPECT_EQ(t.last({.lines = 50}).substr(0, 16), "seq 50 => 1\n2\n3\n");
  EXPECT_EQ(t.last({.lines = 50}).find("truncated"), std::string::npos);
  EXPECT_EQ(t.last({.lines = 0}).find("truncated"), std::string::npos);
  // A wrapped line of output counts once.
  Shell wrapped(command("cat", "a\r\n" + std::string(30, 'w')) + kPrompt);
  // The 30 letters fill two rows of 20 columns, yet a limit of 1 keeps them whole and drops only
  // "a".
  EXPECT_EQ(wrapped.last({.lines = 1}), "cat => " + std::string(30, 'w') + " truncated");
}

TEST(SurfaceCommandReadsTest, OutputOnTheCommandsRowAndStyledOutput) {
  // Command and output share a row here, so the split has to follow the marks of the cells, not
  // the rows.
  Shell same_row(kPrompt + "printf x\x1b]133;C\x07out\r\n\x1b]133;D;0\x07" + kPrompt);
  EXPECT_EQ(same_row.last({}), "printf x => out");
  Shell styled(command("ls", "\x1b[32mgreen\x1b[0m") + kPrompt);
  // SGR 32 selects palette entry 2; setting it here keeps the expected RGB values independent of
  // the default palette.
  styled.terminal().colors.palette.current[2] = {0, 128, 0};
  EXPECT_EQ(styled.last({.styled = true}), "ls => \x1b[0m\x1b[38;2;0;128;0mgreen\x1b[0m");
  // The command line is plain whatever is asked.
  EXPECT_EQ(styled.last({}), "ls => green");
}

TEST(SurfaceCommandReadsTest, OutOfMemoryLeavesNothing) {
  Shell t(kSession);
  for (size_t fail = 0; fail < 4; ++fail) {
    // Counted on from the allocations already made: 0 fails the next one. The index is set once
    // for both reads, so a higher one may first strike in the second read.
    t.allocator.fail_index = t.allocator.allocations + fail;
    // Starts out non-null, so a null pointer after a failure shows that the read cleared the
    // record itself.
    plinket_string_s out{"x", 1, true};
    if (!surface_read_command_inputs(t.terminal(), 10, t.allocator.allocator(), out)) {
      EXPECT_EQ(out.ptr, nullptr);
    } else {
      t.take(out);
    }
    LastCommand last;
    if (!surface_read_last_command(t.terminal(), {.position = 2}, t.allocator.allocator(), last)) {
      EXPECT_EQ(last.command.ptr, nullptr);
      EXPECT_EQ(last.output.ptr, nullptr);
    } else {
      t.take(last.command);
      t.take(last.output);
    }
    EXPECT_EQ(t.allocator.live_bytes, 0u) << fail;
  }
}

}  // namespace
}  // namespace plinket::runtime
