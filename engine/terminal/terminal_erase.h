// Erasing parts of the active screen: erase in line (EL) and in display (ED)
// with their selective variants (DECSEL, DECSED), which spare protected
// cells. Whole rows are blanked by the screen's clears.
#pragma once

#include <cstdint>
#include <string>

namespace plinket::terminal {

struct Terminal;

enum class EraseLineMode : uint8_t { right = 0, left = 1, complete = 2, right_unless_pending_wrap = 4 };

// ".right", ".left", ...; a value without a name as its decimal number.
std::string erase_line_mode_name(EraseLineMode mode);

// `protected_` is true for DECSEL. Modes other than right, left and
// complete are logged and change nothing.
void terminal_erase_line(Terminal& terminal, EraseLineMode mode, bool protected_);

enum class EraseDisplayMode : uint8_t { below = 0, above = 1, complete = 2, scrollback = 3, scroll_complete = 4 };

// `protected_` is true for DECSED. A complete erase on the primary screen
// whose lowest row with text is a shell prompt first moves the content into
// the scrollback.
void terminal_erase_display(Terminal& terminal, EraseDisplayMode mode, bool protected_);

}  // namespace plinket::terminal
