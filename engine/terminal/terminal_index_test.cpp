#include "engine/terminal/terminal_index.h"

#include <gtest/gtest.h>

#include "engine/terminal/terminal_probe_test_util.h"

namespace plinket::terminal {
namespace {

using Rows = std::vector<std::string>;

struct Case {
  std::string_view name;
  std::vector<ProbeOp> script;
  Rows expected_rows;
  std::string_view cursor;
  uint64_t history;
};

constexpr ScrollRegion kRegion2To3{.top = 2, .bottom = 3, .left = 0, .right = 3};

TEST(TerminalIndex, Cases) {
  const Case cases[] = {
      {"moves down", {op_print(U"ab"), op_index()}, {"ab||11", "||", "||", "||"}, "2,1", 0},
      {"on the last row adds one history row",
       {op_print(U"a"), op_cursor(0, 3), op_print(U"d"), op_index()}, {"||", "||", "d||1", "||"}, "1,3", 1},
      {"clears pending wrap", {op_print(U"abcd"), op_index()}, {"abcd||1111", "||", "||", "||"}, "3,1", 0},
      {"at the bottom of a region with top 2 adds none",
       {op_print(U"a"), op_cursor(0, 1), op_print(U"b"), op_cursor(0, 2), op_print(U"c"), op_cursor(0, 3),
        op_print(U"d"), op_margins(kRegion2To3), op_cursor(1, 3), op_index()},
       {"a||1", "b||1", "d||1", "||"}, "1,3", 0},
      {"below the region moves down but not past the last row",
       {op_margins(ScrollRegion{.top = 0, .bottom = 1, .left = 0, .right = 3}), op_cursor(0, 3), op_index()},
       {"||", "||", "||", "||"}, "0,3", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name));
    TestTerminal t(4, 4);
    probe_run(t.terminal, c.script);
    ProbeState state = probe_state(t.terminal);
    EXPECT_EQ(state.rows, c.expected_rows);
    EXPECT_EQ(state.cursor, c.cursor);
    EXPECT_EQ(state.history, c.history);
  }
}

TEST(TerminalIndex, SemanticPromptContinues) {
  TestTerminal t(4, 3);
  t.terminal.active->cursor.semantic_content = 1;
  probe_run(t.terminal, {op_index()});
  EXPECT_EQ(probe_state(t.terminal).rows[1], "|prompt_cont|");
  t.terminal.active->cursor.semantic_flag = true;
  probe_run(t.terminal, {op_index()});
  EXPECT_EQ(t.terminal.active->cursor.semantic_content, 0);
  EXPECT_EQ(probe_state(t.terminal).rows[2], "||");
}

}  // namespace
}  // namespace plinket::terminal
