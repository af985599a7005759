/*
 * Checks the full reset from two starting points: a terminal on its alternate screen with many
 * settings changed, and one whose cursor carries a style and a hyperlink. Each test dirties the
 * state, resets, compares fields with their defaults, then keeps using the terminal to show that
 * the rebuilt pages still take text.
 */
#include "engine/terminal/terminal_full_reset.h"

#include <gtest/gtest.h>

#include "engine/terminal/page/reflow_test_util.h"
#include "engine/terminal/terminal_screen_switch.h"

namespace plinket::terminal {
namespace terminal_full_reset_test {

using Rows = std::vector<std::string>;

TEST(TerminalFullReset, WithTheAlternateScreenActive) {
  TestTerminal t(20, 5);
  Terminal& terminal = t.terminal;
  // Far more lines than the 5 rows hold, so the later check for zero history has something to
  // remove.
  for (int i = 0; i < 300; ++i) type_line(terminal, U"history line");
  terminal.colors.palette.current[1] = config::Rgb{1, 2, 3};
  terminal.colors.palette.changed.set(1);
  // Set beside the palette change because the two end differently: the palette returns to its
  // base, this override stays.
  terminal.colors.background.override_ = config::Rgb{9, 9, 9};
  // These two flags also part ways: `prompt_redraw` falls back to 0, while `visible` is carried
  // over at 0.
  terminal.flags.prompt_redraw = 2;
  terminal.flags.visible = 0;
  modes_set(terminal.modes, Mode::origin, true);
  tab_stops_clear_all(terminal.tabstops);
  terminal.active->saved_cursor = SavedCursor{.x = 4};
  ASSERT_TRUE(terminal_switch_screen_mode(terminal, AltScreenVariant::save_cursor_clear_enter, true));
  probe_run(terminal, {op_print(U"alternate")});
  // Taken after the switch, so the later `generation + 1` counts the reset's own step alone.
  uint64_t generation = terminal.screen_generation.alternate;

  terminal_full_reset(terminal);
  EXPECT_EQ(terminal.active_key, ScreenKey::primary);
  EXPECT_EQ(terminal.active, terminal.screens.primary);
  EXPECT_EQ(terminal.screens.alternate, nullptr);
  EXPECT_EQ(terminal.screens.present, kScreenPrimaryBit);
  EXPECT_EQ(terminal.screen_generation.alternate, generation + 1);

  Screen& primary = *terminal.screens.primary;
  EXPECT_EQ(probe_state(terminal).history, 0u);
  EXPECT_EQ(probe_state(terminal).rows[0], "||");
  EXPECT_EQ(probe_state(terminal).cursor, "0,0");
  EXPECT_FALSE(primary.saved_cursor);
  EXPECT_EQ(terminal.colors.palette.current, *terminal.colors.palette.base);
  EXPECT_TRUE(terminal.colors.palette.changed.none());
  EXPECT_EQ(terminal.colors.background.override_, (config::Rgb{9, 9, 9}));
  // Origin mode, set above, must be gone. Cursor blinking is added to the defaults because the
  // reset sets it separately.
  EXPECT_EQ(terminal.modes.values, terminal.modes.default_ | mode_bit(Mode::cursor_blinking));
  EXPECT_EQ(terminal.flags.prompt_redraw, 0u);
  EXPECT_EQ(terminal.flags.visible, 0u) << "kept";
  EXPECT_EQ(terminal.flags.focused, 1u);
  EXPECT_EQ(terminal.flags.dirty_clear, 1u);
  // All stops were cleared earlier, so a stop at column 8 can only come from the reset.
  EXPECT_TRUE(tab_stops_get(terminal.tabstops, 8));
  EXPECT_EQ(terminal.cols, 20);
  EXPECT_EQ(terminal.rows, 5);
  EXPECT_EQ(primary.pages.tracked_pins.count, 2u) << "viewport and cursor";
  // An empty list is the passing result here.
  EXPECT_EQ(resize_check(terminal, primary), Rows{});

  // The next switch makes a fresh, empty alternate screen.
  ASSERT_TRUE(terminal_switch_screen_mode(terminal, AltScreenVariant::alt_screen, true));
  EXPECT_EQ(probe_state(terminal).rows[0], "||");
  type_line(terminal, U"works");
  EXPECT_EQ(probe_state(terminal).rows[0], "works||11111");
}

TEST(TerminalFullReset, TheTerminalWorksAfterwards) {
  TestTerminal t(10, 3);
  Terminal& terminal = t.terminal;
  // Stays valid across the reset, which keeps the primary Screen object and replaces its contents.
  Screen& screen = *terminal.active;
  screen.cursor.style.flags.bold = 1;
  ASSERT_TRUE(screen_update_cursor_style(screen));
  ASSERT_TRUE(screen_start_hyperlink(screen, "https://example.com", std::nullopt));
  for (int i = 0; i < 50; ++i) type_line(terminal, U"styled");
  terminal_full_reset(terminal);
  // Both were set on the cursor before the reset, so they show that no style or link outlives the
  // old pages.
  EXPECT_EQ(screen.cursor.style_id, 0);
  EXPECT_EQ(screen.cursor.hyperlink, nullptr);
  for (int i = 0; i < 50; ++i) type_line(terminal, U"plain");
  // Changes both dimensions, from 10 by 3 to 7 by 4, once the new pages hold 50 more lines.
  ASSERT_TRUE(resize_to(terminal, t.general.allocator(), 7, 4));
  EXPECT_EQ(resize_check(terminal, screen), Rows{});
}

}  // namespace terminal_full_reset_test
}  // namespace plinket::terminal
