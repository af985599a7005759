#include "engine/terminal/terminal_screen_switch.h"

#include <gtest/gtest.h>

#include "engine/terminal/page/reflow_test_util.h"

namespace plinket::terminal {
namespace terminal_screen_switch_test {

using Rows = std::vector<std::string>;
using V = AltScreenVariant;

std::string cursor_of(Terminal& terminal) { return probe_state(terminal).cursor; }

TEST(TerminalScreenSwitch, SaveCursorModeSetTwiceKeepsTheFirstSave) {
  TestTerminal t(20, 6);
  Terminal& terminal = t.terminal;
  probe_run(terminal, {op_print(U"primary"), op_cursor(3, 2)});
  ASSERT_TRUE(terminal_switch_screen_mode(terminal, V::save_cursor_clear_enter, true));
  EXPECT_EQ(terminal.active_key, ScreenKey::alternate);
  EXPECT_EQ(cursor_of(terminal), "3,2") << "the cursor comes along";
  probe_run(terminal, {op_print(U"alt"), op_cursor(7, 4)});
  ASSERT_TRUE(terminal_switch_screen_mode(terminal, V::save_cursor_clear_enter, true));
  EXPECT_EQ(probe_state(terminal).rows[2], "||") << "erased again";
  EXPECT_EQ(cursor_of(terminal), "7,4") << "no cursor copied";
  ASSERT_TRUE(terminal_switch_screen_mode(terminal, V::save_cursor_clear_enter, false));
  EXPECT_EQ(terminal.active_key, ScreenKey::primary);
  EXPECT_EQ(cursor_of(terminal), "3,2");
  EXPECT_EQ(probe_state(terminal).rows[0], "primary||1111111");
}

TEST(TerminalScreenSwitch, SaveCursorModeResetOnThePrimaryStillRestores) {
  TestTerminal t(20, 6);
  Terminal& terminal = t.terminal;
  probe_run(terminal, {op_cursor(5, 1)});
  terminal.active->saved_cursor = SavedCursor{.x = 9, .y = 3};
  ASSERT_TRUE(terminal_switch_screen_mode(terminal, V::save_cursor_clear_enter, false));
  EXPECT_EQ(terminal.active_key, ScreenKey::primary);
  EXPECT_EQ(cursor_of(terminal), "9,3");
}

TEST(TerminalScreenSwitch, LeavingErasesOnlyWithMode1047) {
  struct Case {
    V variant;
    std::string_view row_when_back;
  };
  const Case cases[] = {{V::alt_screen, "||"}, {V::legacy, "kept||1111"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.variant));
    TestTerminal t(10, 4);
    Terminal& terminal = t.terminal;
    ASSERT_TRUE(terminal_switch_screen_mode(terminal, c.variant, true));
    probe_run(terminal, {op_print(U"kept")});
    ASSERT_TRUE(terminal_switch_screen_mode(terminal, c.variant, false));
    ASSERT_TRUE(terminal_switch_screen_mode(terminal, c.variant, true));
    EXPECT_EQ(probe_state(terminal).rows[0], c.row_when_back);
  }
}

TEST(TerminalScreenSwitch, AlternateHasNoHistoryAndSharesCharsets) {
  TestTerminal t(10, 3);
  Terminal& terminal = t.terminal;
  probe_run(terminal, {op_charset(CharsetSlot::g1, Charset::dec_special)});
  ASSERT_TRUE(terminal_switch_screen(terminal, ScreenKey::alternate));
  Screen& alternate = *terminal.screens.alternate;
  EXPECT_TRUE(alternate.no_scrollback);
  EXPECT_EQ(alternate.charset.charsets[1], Charset::dec_special);
  for (int i = 0; i < 10; ++i) type_line(terminal, U"line");
  EXPECT_EQ(probe_state(terminal).history, 0u);
  charset_state_configure(alternate.charset, CharsetSlot::g2, Charset::british);
  Result<Screen*> back = terminal_switch_screen(terminal, ScreenKey::primary);
  ASSERT_TRUE(back);
  EXPECT_EQ(*back, &alternate);
  EXPECT_EQ(terminal.screens.primary->charset.charsets[2], Charset::british);
  EXPECT_EQ(terminal_switch_screen(terminal, ScreenKey::primary).value(), nullptr) << "nothing changes";
}

TEST(TerminalScreenSwitch, CreatingTheAlternateCanFail) {
  TestTerminal t(10, 3);
  t.general.fail_index = t.general.allocations;
  Result<void> switched = terminal_switch_screen_mode(t.terminal, V::alt_screen, true);
  t.general.fail_index = SIZE_MAX;
  EXPECT_EQ(switched.error(), Error::OutOfMemory);
  EXPECT_EQ(t.terminal.active_key, ScreenKey::primary);
  EXPECT_EQ(t.terminal.screens.present & kScreenAlternateBit, 0);
  EXPECT_TRUE(terminal_switch_screen_mode(t.terminal, V::alt_screen, true));
}

TEST(TerminalScreenSwitch, RestoreCursorWithoutASave) {
  TestTerminal t(10, 6);
  Terminal& terminal = t.terminal;
  probe_run(terminal, {op_mode(Mode::origin, true), op_cursor(5, 5), op_charset(CharsetSlot::g0, Charset::british)});
  terminal.active->cursor.style.flags.bold = 1;
  ASSERT_TRUE(screen_update_cursor_style(*terminal.active));
  terminal_restore_cursor(terminal);
  EXPECT_EQ(cursor_of(terminal), "0,0");
  EXPECT_FALSE(modes_get(terminal.modes, Mode::origin));
  EXPECT_EQ(terminal.active->charset, CharsetState{});
  EXPECT_EQ(terminal.active->cursor.style_id, 0);
  EXPECT_EQ(screen_check(*terminal.active), Rows{});
}

TEST(TerminalScreenSwitch, RestoreCursorClampsToTheGrid) {
  TestTerminal t(10, 6);
  Terminal& terminal = t.terminal;
  terminal.active->saved_cursor = SavedCursor{.x = 40, .y = 30, .pending_wrap = true};
  terminal_restore_cursor(terminal);
  EXPECT_EQ(cursor_of(terminal), "9,5 pending");
  terminal_restore_cursor(terminal);
  EXPECT_EQ(cursor_of(terminal), "9,5 pending") << "repeatable";
}

TEST(TerminalScreenSwitch, Deccolm) {
  TestTerminal t(80, 5);
  Terminal& terminal = t.terminal;
  probe_run(terminal, {op_print(U"text"), op_cursor(7, 3)});
  modes_set(terminal.modes, Mode::column_132, true);
  ASSERT_TRUE(terminal_deccolm(terminal, t.general.allocator(), true));
  EXPECT_FALSE(modes_get(terminal.modes, Mode::column_132)) << "mode 40 is reset";
  EXPECT_EQ(terminal.cols, 80);
  EXPECT_EQ(probe_state(terminal).rows[0], "text||1111");

  modes_set(terminal.modes, Mode::enable_mode_3, true);
  ASSERT_TRUE(terminal_deccolm(terminal, t.general.allocator(), true));
  EXPECT_TRUE(modes_get(terminal.modes, Mode::column_132));
  EXPECT_EQ(terminal.cols, 132);
  EXPECT_EQ(probe_state(terminal).rows[0], "||");
  EXPECT_EQ(cursor_of(terminal), "0,0");
  ASSERT_TRUE(terminal_deccolm(terminal, t.general.allocator(), false));
  EXPECT_EQ(terminal.cols, 80);
}

TEST(TerminalScreenSwitch, DeccolmAtTheSameWidthStillClearsTheMargins) {
  TestTerminal t(80, 24);
  Terminal& terminal = t.terminal;
  modes_set(terminal.modes, Mode::enable_mode_3, true);
  modes_set(terminal.modes, Mode::origin, true);
  terminal.scroll_region = ScrollRegion{4, 9, 2, 30};
  ASSERT_TRUE(terminal_deccolm(terminal, t.general.allocator(), false));
  const ScrollRegion& region = terminal.scroll_region;
  EXPECT_EQ((std::array{region.top, region.bottom, region.left, region.right}), (std::array<uint16_t, 4>{0, 23, 0, 79}));
  EXPECT_EQ(cursor_of(terminal), "0,0") << "homed in the whole grid";
}

}  // namespace terminal_screen_switch_test
}  // namespace plinket::terminal
