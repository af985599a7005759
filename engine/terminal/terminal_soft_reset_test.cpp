/*
 * Moves a terminal away from its defaults, runs the soft reset and checks what came back and what
 * was left alone. One test covers the pen, margins, modes and flags together; the other two reset
 * twice on the same terminal to follow the palette and the cursor's blinking.
 */
#include "engine/terminal/terminal_soft_reset.h"

#include <gtest/gtest.h>

#include "engine/terminal/screen/screen_cursor.h"
#include "engine/terminal/terminal_probe_test_util.h"

namespace plinket::terminal {
namespace terminal_soft_reset_test {

// Nearly every value the reset writes is first set to something else, so a step left out of the
// reset shows up as a failed expectation.
TEST(TerminalSoftReset, KeepsTextAndCursorAndResetsMarginsPenAndCharsets) {
  TestTerminal t(10, 4);
  Terminal& terminal = t.terminal;
  Screen& screen = *terminal.active;
  // The print comes before the character sets change, so "hello" is stored untranslated and can be
  // compared as it is afterwards. The pending single shift must go too, which the comparison with
  // an empty CharsetState covers.
  probe_run(terminal, {op_print(U"hello"), op_cursor(3, 2), op_charset(CharsetSlot::g0, Charset::dec_special),
                       op_charset(CharsetSlot::g3, Charset::british), op_single_shift(CharsetSlot::g3)});
  charset_state_invoke(screen.charset, CharsetBank::gl, CharsetSlot::g1, false);
  terminal.scroll_region = ScrollRegion{.top = 1, .bottom = 2, .left = 2, .right = 7};
  screen.cursor.style.flags.bold = 1;
  // The bold pen is committed to the page first, so the later check for style id 0 shows that the
  // reset released it there and did not merely clear the cursor's copy.
  ASSERT_TRUE(screen_update_cursor_style(screen));
  screen.cursor.protected_ = true;
  screen.protected_mode = ProtectedMode::dec;
  screen.saved_cursor = SavedCursor{.x = 5, .y = 1};
  for (Mode mode : {Mode::insert, Mode::origin, Mode::reverse_wrap, Mode::cursor_keys, Mode::keypad_keys,
                    Mode::enable_left_and_right_margin, Mode::disable_keyboard, Mode::reverse_wrap_extended,
                    Mode::bracketed_paste, Mode::mouse_event_any}) {
    modes_set(terminal.modes, mode, true);
  }
  modes_set(terminal.modes, Mode::wraparound, false);
  modes_set(terminal.modes, Mode::cursor_visible, false);
  modes_set(terminal.modes, Mode::cursor_blinking, false);
  terminal.status_display = StatusDisplay::status_line;
  terminal.cursor_style_is_default = false;
  screen.cursor.shape = 3;
  terminal.flags.modify_other_keys_2 = 1;
  terminal.flags.checksum_flags = 0x1F;

  terminal_soft_reset(terminal);

  ProbeState state = probe_state(terminal);
  EXPECT_EQ(state.rows[0], "hello||11111");
  EXPECT_EQ(state.cursor, "3,2");
  EXPECT_EQ(terminal.scroll_region.top, 0);
  EXPECT_EQ(terminal.scroll_region.bottom, 3);
  EXPECT_EQ(terminal.scroll_region.left, 0);
  EXPECT_EQ(terminal.scroll_region.right, 9);
  EXPECT_TRUE(style_is_default(screen.cursor.style));
  EXPECT_EQ(screen.cursor.style_id, 0);
  EXPECT_FALSE(screen.cursor.protected_);
  EXPECT_EQ(screen.protected_mode, ProtectedMode::off);
  EXPECT_EQ(screen.charset, CharsetState{});
  EXPECT_FALSE(screen.saved_cursor.has_value());

  // Only the listed modes return to their defaults.
  ModePacked reset_ones = terminal.modes.values ^ kModeDefaults;
  // The XOR keeps just the modes whose value differs from the built-in default. Bracketed paste
  // and mouse_event_any were turned on and are not in the reset's list. Cursor blinking is off in
  // the built-in defaults but comes back on, since this terminal has no configured blink value.
  EXPECT_EQ(reset_ones,
            mode_bit(Mode::bracketed_paste) | mode_bit(Mode::mouse_event_any) | mode_bit(Mode::cursor_blinking));
  EXPECT_EQ(terminal.status_display, StatusDisplay::main);
  EXPECT_TRUE(terminal.cursor_style_is_default);
  EXPECT_EQ(screen.cursor.shape, terminal.default_cursor_shape);
  EXPECT_EQ(terminal.flags.modify_other_keys_2, 0u);
  EXPECT_EQ(terminal.flags.checksum_flags, terminal.default_checksum_flags);
}

TEST(TerminalSoftReset, RestoresAChangedPalette) {
  TestTerminal t(10, 4);
  Terminal& terminal = t.terminal;
  // The first reset finds no changed entry, so the dirty flag must stay 0; only then does the 1
  // after the second reset prove anything.
  terminal_soft_reset(terminal);
  EXPECT_EQ(terminal.flags.dirty_palette, 0u) << "an unchanged palette is left alone";

  TerminalPalette& palette = terminal.colors.palette;
  palette.current[3] = config::Rgb{1, 2, 3};
  // The reset goes by the changed bits and not by comparing colors, so writing the entry without
  // its bit would leave the new color in place.
  palette.changed.set(3);
  terminal_soft_reset(terminal);
  EXPECT_EQ(palette.current, *palette.base);
  EXPECT_TRUE(palette.changed.none());
  EXPECT_EQ(terminal.flags.dirty_palette, 1u);
}

// The mode starts off, so the first reset has to turn it on. The configured false then has to turn
// it off again, which shows that the value is read at each reset.
TEST(TerminalSoftReset, CursorBlinkingFollowsTheConfiguration) {
  TestTerminal t(10, 4);
  Terminal& terminal = t.terminal;
  modes_set(terminal.modes, Mode::cursor_blinking, false);
  terminal_soft_reset(terminal);
  EXPECT_TRUE(modes_get(terminal.modes, Mode::cursor_blinking)) << "no configured value: blinking";
  terminal.default_cursor_blink = false;
  terminal_soft_reset(terminal);
  EXPECT_FALSE(modes_get(terminal.modes, Mode::cursor_blinking));
}

}  // namespace terminal_soft_reset_test
}  // namespace plinket::terminal
