// Switching between a terminal's primary and alternate screens, the three
// alternate-screen modes (47, 1047, 1049), restoring the saved cursor
// (DECRC) and the 80/132-column switch (DECCOLM). The stream handlers call
// these after storing the mode bit itself.
#pragma once

#include <cstdint>

#include "engine/base/allocator.h"
#include "engine/base/error.h"

namespace plinket::terminal {

struct Screen;
struct Terminal;
enum class ScreenKey : uint8_t;

// Mode 47 (`alt_screen_legacy`), 1047 (`alt_screen`), 1049
// (`alt_screen_save_cursor_clear_enter`).
enum class AltScreenVariant : uint8_t { legacy = 0, alt_screen = 1, save_cursor_clear_enter = 2 };

// Makes the screen active, creating the alternate on first use (without
// history). Returns the screen that was active, or null when `key` already
// was. OutOfMemory (or the screen's error) changes nothing but ending the
// current screen's hyperlink.
Result<Screen*> terminal_switch_screen(Terminal& terminal, ScreenKey key);

// A new alternate screen without history, sized and limited like the primary,
// recorded as present. OutOfMemory (or the screen's error) changes nothing.
Result<Screen*> terminal_create_alternate(Terminal& terminal);

Result<void> terminal_switch_screen_mode(Terminal& terminal, AltScreenVariant variant, bool enter);

// DECRC: the saved cursor, or the defaults at (0, 0) without one.
void terminal_restore_cursor(Terminal& terminal);

// With mode 40 set: resizes to 132 or 80 columns, erases the display and
// homes the cursor. A resize error is returned, and nothing else happens.
Result<void> terminal_deccolm(Terminal& terminal, const Allocator& allocator, bool enable_132);

}  // namespace plinket::terminal
