/*
 * Prints a message with line feeds and an invalid byte, then compares the rows.
 */
#include "engine/runtime/terminal_print_message.h"

#include <gtest/gtest.h>

#include "engine/terminal/terminal_probe_test_util.h"

namespace plinket::runtime {
namespace {

TEST(TerminalPrintMessageTest, LineFeedsStartNewLines) {
  terminal::TestTerminal t(10, 3);
  // The third line is a valid two-byte character, then a lone 0xFF, which shows as U+FFFD.
  ASSERT_TRUE(terminal_print_message(t.terminal, "ab\ncd\n\xc3\xa9\xff"));
  terminal::ProbeState state = terminal::probe_state(t.terminal);
  auto text = [&](int y) { return state.rows[y].substr(0, state.rows[y].find('|')); };
  EXPECT_EQ(text(0), "ab");
  EXPECT_EQ(text(1), "cd");
  EXPECT_EQ(text(2), "\xc3\xa9\xef\xbf\xbd");
}

}  // namespace
}  // namespace plinket::runtime
