/*
 * Puts the terminal's input modes, margins and status display and the active screen's pen,
 * protection, character sets and saved cursor back to their defaults in one pass. Modes outside
 * the list keep their values, except cursor blinking, which follows the configured value. The
 * inactive screen is not touched.
 */
#include "engine/terminal/terminal_soft_reset.h"

#include <array>

#include "engine/terminal/screen/screen_cursor.h"
#include "engine/terminal/terminal.h"
#include "engine/terminal/terminal_print.h"

namespace plinket::terminal {

namespace {

// Taken from the terminal's defaults, without their side effects.
constexpr std::array kSoftResetModes{
    Mode::cursor_visible, Mode::insert,      Mode::origin,      Mode::wraparound, Mode::reverse_wrap,
    Mode::reverse_wrap_extended, Mode::disable_keyboard, Mode::cursor_keys, Mode::keypad_keys,
    Mode::enable_left_and_right_margin,
};

}  // namespace

void terminal_soft_reset(Terminal& terminal) {
  ModeState& modes = terminal.modes;
  // A listed mode takes its bit from the terminal's own default set, so one that is on by default
  // is turned on here, not cleared.
  for (Mode mode : kSoftResetModes) modes_set(modes, mode, (modes.default_ & mode_bit(mode)) != 0);

  terminal.scroll_region = ScrollRegion{0, static_cast<uint16_t>(terminal.rows - 1), 0,
                                        static_cast<uint16_t>(terminal.cols - 1)};

  Screen& screen = *terminal.active;
  screen.cursor.style = Style{};
  (void)screen_update_cursor_style(screen);
  screen.cursor.protected_ = false;
  screen.protected_mode = ProtectedMode::off;
  screen.charset = CharsetState{};
  screen.saved_cursor.reset();

  terminal.status_display = StatusDisplay::main;
  terminal.cursor_style_is_default = true;
  screen.cursor.shape = terminal.default_cursor_shape;
  // Without a configured value the cursor blinks.
  modes_set(modes, Mode::cursor_blinking, terminal.default_cursor_blink.value_or(true));
  terminal_refresh_plain_print(terminal);
  terminal.flags.modify_other_keys_2 = 0;
  terminal.flags.checksum_flags = terminal.default_checksum_flags & 0x1F;

  TerminalPalette& palette = terminal.colors.palette;
  // An unchanged palette is skipped so that the dirty flag is not raised for nothing.
  if (palette.changed.any()) {
    palette.current = *palette.base;
    palette.changed.reset();
    terminal.flags.dirty_palette = 1;
  }
}

}  // namespace plinket::terminal
