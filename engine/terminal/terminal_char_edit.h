// Editing cells of the cursor row: DCH and ECH, and the rule that keeps a
// wide character whole when cells are moved or blanked with an edge at a
// given column.
#pragma once

#include <cstdint>

namespace plinket::terminal {

struct Screen;
struct Terminal;

// Before cells of the cursor row are moved or blanked with an edge at
// column c: blanks a wide character (or spacer head) that the edge cuts.
void screen_clear_wide_boundary(Screen& screen, uint32_t column);

// DCH: deletes count cells at the cursor, pulling in the cells up to the
// right margin; only with the cursor inside the left and right margins.
void terminal_delete_chars(Terminal& terminal, uint16_t count);

// ECH: blanks count cells from the cursor (0 means 1), bounded by the
// row's end rather than the right margin.
void terminal_erase_chars(Terminal& terminal, uint16_t count);

}  // namespace plinket::terminal
