// Erasing parts of the active screen: erase in line (EL) with its selective
// variant (DECSEL), which spares protected cells, and the clearing of whole
// rows that erase in display builds on.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "engine/terminal/point.h"

namespace plinket::terminal {

struct Screen;
struct Terminal;

enum class EraseLineMode : uint8_t { right = 0, left = 1, complete = 2, right_unless_pending_wrap = 4 };

// ".right", ".left", ...; a value without a name as its decimal number.
std::string erase_line_mode_name(EraseLineMode mode);

// `protected_` is true for DECSEL. Modes other than right, left and
// complete are logged and change nothing.
void terminal_erase_line(Terminal& terminal, EraseLineMode mode, bool protected_);

// Blanks whole rows from the top-left point's row to the bottom-right
// point's row (without one, to the end of the point's coordinate space);
// `protected_` spares protected cells.
void screen_clear_region(Screen& screen, Point top_left, std::optional<Point> bottom_right, bool protected_);

}  // namespace plinket::terminal
