// Line and column insertion and the moves that scroll the region when the
// cursor meets its edge: IL, SD, RI, DECFI, DECBI, DECIC and DECDC. Each
// acts inside the scroll region and none fails.
#pragma once

#include <cstdint>

#include "engine/base/error.h"

namespace plinket::terminal {

struct Terminal;

// IL: count blank lines at the cursor row, pushing the rows below it down
// to the bottom margin; the cursor goes to the left margin. Only with the
// cursor inside the scroll region.
void terminal_insert_lines(Terminal& terminal, uint16_t count);

// SD: IL at the region's top-left; the cursor and its pending wrap stay.
void terminal_scroll_down(Terminal& terminal, uint16_t count);

// RI: scrolls down on the top margin inside the margins, else moves up.
void terminal_reverse_index(Terminal& terminal);

// DECFI and DECBI: the cursor moves a column, or on the right (left)
// margin the region shifts left (right) by one column.
void terminal_forward_index(Terminal& terminal);
void terminal_back_index(Terminal& terminal);

// DECIC and DECDC: ICH or DCH at the cursor column on every row of the
// region.
void terminal_insert_columns(Terminal& terminal, uint16_t count);
void terminal_delete_columns(Terminal& terminal, uint16_t count);

// The log line of line insertion when its temporary pin cannot be tracked.
void log_terminal_insert_lines_track_pin(Error error);

}  // namespace plinket::terminal
