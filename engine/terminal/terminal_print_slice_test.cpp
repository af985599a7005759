#include "engine/terminal/terminal_print_slice.h"

#include <gtest/gtest.h>

#include "engine/terminal/terminal_probe_test_util.h"

namespace plinket::terminal {
namespace {

// The run printer against printing one codepoint at a time, on rows that
// already hold wide characters and graphemes.
TEST(TerminalPrintSlice, MatchesPerCodepointPrint) {
  const std::u32string runs[] = {
      U"plain ascii that wraps over the edge",
      U"wide \u4E00\u4E01\u4E02 mixed \u4E03 in",
      U"e\u0301 combining a\u0300\u0301 marks",
      U"\U0001F600\u200D\U0001F600 \u2764\uFE0F \u231A\uFE0E",
      U"\x01\x0f controls \U0010EEEE placeholder",
  };
  for (bool clusters : {false, true}) {
    for (const std::u32string& run : runs) {
      SCOPED_TRACE(std::string(clusters ? "2027 " : "") + std::to_string(run.size()));
      std::vector<ProbeOp> prefill = {op_mode(Mode::grapheme_cluster, clusters), op_print(U"x\u4E00e\u0301yz"),
                                      op_cursor(3, 0)};
      TestTerminal single(9, 4);
      probe_run(single.terminal, prefill);
      probe_run(single.terminal, {op_print(run)});
      TestTerminal slice(9, 4);
      probe_run(slice.terminal, prefill);
      std::vector<uint32_t> codepoints(run.begin(), run.end());
      ASSERT_TRUE(terminal_print_slice(slice.terminal, codepoints));

      ProbeState a = probe_state(single.terminal);
      ProbeState b = probe_state(slice.terminal);
      EXPECT_EQ(a.rows, b.rows);
      EXPECT_EQ(a.cursor, b.cursor);
      EXPECT_EQ(a.history, b.history);
      EXPECT_EQ(single.terminal.previous_char, slice.terminal.previous_char);
    }
  }
}

}  // namespace
}  // namespace plinket::terminal
