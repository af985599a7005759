// The lines of the scroll region: inserting and deleting lines at the cursor
// (IL, DL) and scrolling the region (SU, SD). Each acts between the region's
// margins; only SU, which may feed history, can fail.
#pragma once

#include <cstdint>

#include "engine/base/error.h"

namespace plinket::terminal {

struct Terminal;

// IL: count blank lines at the cursor row, pushing the rows below it down
// to the bottom margin; the cursor goes to the left margin. Only with the
// cursor inside the scroll region.
void terminal_insert_lines(Terminal& terminal, uint16_t count);

// DL: deletes n lines at the cursor row inside the scroll region; the rows
// below move up and blank rows come in at the bottom margin. The cursor
// goes to the left margin.
void terminal_delete_lines(Terminal& terminal, uint16_t n);

// SU: scrolls the region up n lines; the cursor keeps its position and
// pending wrap. Only a region at the top spanning the full width feeds
// history. OutOfMemory when the page list cannot grow.
Result<void> terminal_scroll_up(Terminal& terminal, uint16_t n);

// SD: IL at the region's top-left; the cursor and its pending wrap stay.
void terminal_scroll_down(Terminal& terminal, uint16_t count);

// The log line of line insertion when its temporary pin cannot be tracked.
void log_terminal_insert_lines_track_pin(Error error);

}  // namespace plinket::terminal
