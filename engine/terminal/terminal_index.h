// Moving the cursor down a line, and scrolling the region when it sits on
// the bottom margin: what IND and LF do and what print uses to wrap.
#pragma once

#include <cstdint>

#include "engine/base/error.h"

namespace plinket::terminal {

struct Screen;
struct Terminal;

// OutOfMemory when the page list cannot grow.
Result<void> terminal_index(Terminal& terminal);

// SU: scrolls the region up n lines; the cursor keeps its position and
// pending wrap. Only a region at the top spanning the full width feeds
// history. OutOfMemory when the page list cannot grow.
Result<void> terminal_scroll_up(Terminal& terminal, uint16_t n);


// Scrolls the active area at and above the cursor up one line; the cursor
// keeps its active row.
Result<void> screen_cursor_scroll_above(Screen& screen);

// The cursor is above the last row and the list just grew by one row
// (`new_page` when into a new page): moves the rows below the cursor down one
// row so they keep their screen positions; the cursor's row comes back blank.
void screen_cursor_scroll_above_rotate(Screen& screen, bool new_page);

// Scrolls the `height` + 1 rows ending at the cursor (on the bottom margin)
// up one line without touching history; the bottom row comes back blank.
Result<void> screen_cursor_scroll_region_up(Screen& screen, uint16_t height);

}  // namespace plinket::terminal
