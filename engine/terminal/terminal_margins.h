// The scroll region's margins: DECSTBM, DECSLRM and the CSI s that is
// either DECSLRM or DECSC. An empty or inverted request changes nothing;
// an accepted one homes the cursor.
#pragma once

#include <cstdint>

namespace plinket::terminal {

struct Terminal;

// 1-based, inclusive; a bottom (right) of 0 means the last row (column).
void terminal_set_top_bottom_margin(Terminal& terminal, uint16_t top, uint16_t bottom);
// Only while mode 69 is set.
void terminal_set_left_right_margin(Terminal& terminal, uint16_t left, uint16_t right);
void terminal_left_right_margin_ambiguous(Terminal& terminal);

// Clears pending wrap and puts the cursor on the region's top-left in
// origin mode, else on the grid's.
void terminal_cursor_home(Terminal& terminal);

}  // namespace plinket::terminal
