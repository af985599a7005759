#include "engine/terminal/terminal_erase.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/base/global_state.h"
#include "engine/terminal/screen_cursor_reset_wrap.h"
#include "engine/terminal/terminal_probe_test_util.h"

namespace plinket::terminal {
namespace {

using Rows = std::vector<std::string>;

struct Case {
  std::string_view name;
  std::vector<ProbeOp> script;
  Rows expected_rows;
  std::string_view cursor;
};

void expect_cases(std::span<const Case> cases, uint16_t cols, uint16_t rows) {
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name));
    TestTerminal t(cols, rows);
    probe_run(t.terminal, c.script);
    ProbeState state = probe_state(t.terminal);
    EXPECT_EQ(state.rows, c.expected_rows);
    EXPECT_EQ(state.cursor, c.cursor);
  }
}

TEST(TerminalEraseLine, Modes) {
  const Case cases[] = {
      {"right", {op_print(U"abcdef"), op_cursor(2, 0), op_erase_line(EraseLineMode::right)}, {"ab||11", "||"}, "2,0"},
      {"left", {op_print(U"abcdef"), op_cursor(2, 0), op_erase_line(EraseLineMode::left)},
       {"   def||111111", "||"}, "2,0"},
      {"complete", {op_print(U"abcdef"), op_cursor(2, 0), op_erase_line(EraseLineMode::complete)}, {"||", "||"},
       "2,0"},
      {"right on a spacer tail blanks both halves",
       {op_print(U"a\u4E00b"), op_cursor(2, 0), op_erase_line(EraseLineMode::right)}, {"a||1", "||"}, "2,0"},
      {"left on a wide character blanks its tail",
       {op_print(U"a\u4E00b"), op_cursor(1, 0), op_erase_line(EraseLineMode::left)}, {"   b||1111", "||"}, "1,0"},
      {"right breaks the soft-wrap link", {op_print(U"abcdefghi"), op_cursor(3, 0), op_erase_line(EraseLineMode::right)},
       {"abc||111", "ghi||111"}, "3,0"},
      {"complete breaks the soft-wrap link",
       {op_print(U"abcdefghi"), op_cursor(3, 0), op_erase_line(EraseLineMode::complete)}, {"||", "ghi||111"}, "3,0"},
      {"left keeps the soft-wrap link", {op_print(U"abcdefghi"), op_cursor(3, 0), op_erase_line(EraseLineMode::left)},
       {"    ef|wrap|111111", "ghi|cont|111"}, "3,0"},
      {"right clears pending wrap", {op_print(U"abcdef"), op_erase_line(EraseLineMode::right)},
       {"abcde||11111", "||"}, "5,0"},
      {"a spacer head left at the end goes with the wrap",
       {op_print(U"abcde\u4E00"), op_cursor(2, 0), op_erase_line(EraseLineMode::right)}, {"ab||11", "\u4E00||2t"},
       "2,0"},
      {"DECSEL spares protected cells",
       {op_print(U"ab"), op_protect(true), op_print(U"cd"), op_protect(false), op_print(U"ef"), op_cursor(0, 0),
        op_erase_line(EraseLineMode::complete, true)},
       {"  cd||1111", "||"}, "0,0"},
      {"plain EL erases protected cells",
       {op_protect(true), op_print(U"abc"), op_cursor(0, 0), op_erase_line(EraseLineMode::complete)}, {"||", "||"},
       "0,0"},
  };
  expect_cases(cases, 6, 2);
}

TEST(TerminalEraseLine, IsoProtectionSparesProtectedCellsForPlainErase) {
  TestTerminal t(6, 1);
  t.terminal.active->protected_mode = ProtectedMode::iso;
  probe_run(t.terminal, {op_protect(true), op_print(U"ab"), op_protect(false), op_print(U"cd"), op_cursor(0, 0),
                         op_erase_line(EraseLineMode::complete)});
  EXPECT_EQ(probe_state(t.terminal).rows, (Rows{"ab||11"}));
}

TEST(TerminalEraseLine, UnknownModeIsLoggedAndChangesNothing) {
  global_state().log_destinations = LogDestinations{LogDestinations::kStderr};
  TestTerminal t(6, 1);
  probe_run(t.terminal, {op_print(U"abc"), op_cursor(1, 0)});
  testing::internal::CaptureStderr();
  terminal_erase_line(t.terminal, EraseLineMode::right_unless_pending_wrap, false);
  terminal_erase_line(t.terminal, EraseLineMode(9), false);
  std::string log = testing::internal::GetCapturedStderr();
  EXPECT_THAT(log, testing::HasSubstr("unimplemented erase line mode: .right_unless_pending_wrap"));
  EXPECT_THAT(log, testing::HasSubstr("unimplemented erase line mode: 9"));
  EXPECT_EQ(probe_state(t.terminal).rows, (Rows{"abc||111"}));
}

TEST(ScreenClearRegion, BlanksWholeRowsAndResetsTheirFlags) {
  TestTerminal t(3, 4);
  probe_run(t.terminal, {op_print(U"abcdefghijkl")});
  Screen& screen = *t.terminal.active;
  screen_clear_region(screen, Point{2, 1, PointTag::active}, Point{0, 2, PointTag::active}, false);
  EXPECT_EQ(probe_state(t.terminal).rows, (Rows{"abc|wrap|111", "||", "||", "jkl|cont|111"}));
  screen_clear_region(screen, Point{0, 3, PointTag::active}, std::nullopt, false);
  EXPECT_EQ(probe_state(t.terminal).rows[3], "||");
}

TEST(ScreenClearRegion, ProtectedSparesProtectedCellsAndKeepsFlags) {
  TestTerminal t(3, 2);
  probe_run(t.terminal, {op_print(U"a"), op_protect(true), op_print(U"b"), op_protect(false), op_print(U"cdef")});
  screen_clear_region(*t.terminal.active, Point{0, 0, PointTag::active}, std::nullopt, true);
  EXPECT_EQ(probe_state(t.terminal).rows, (Rows{" b|wrap|11", "|cont|"}));
}

TEST(ScreenCursorResetWrap, LastRowHasNoNextRow) {
  TestTerminal t(3, 2);
  probe_run(t.terminal, {op_print(U"abcdef")});
  EXPECT_EQ(probe_state(t.terminal).rows, (Rows{"abc|wrap|111", "def|cont|111"}));
  screen_cursor_reset_wrap(*t.terminal.active);
  EXPECT_EQ(probe_state(t.terminal).cursor, "2,1");
  probe_run(t.terminal, {op_cursor(0, 0)});
  screen_cursor_reset_wrap(*t.terminal.active);
  EXPECT_EQ(probe_state(t.terminal).rows, (Rows{"abc||111", "def||111"}));
}

}  // namespace
}  // namespace plinket::terminal
