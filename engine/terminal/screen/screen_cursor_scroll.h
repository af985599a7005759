// Scrolling at the cursor: the rows at and above it move up one line, into
// history or out of the active area, or the rows of a region ending at it
// do. Pins and the viewport follow the rows they name.
#pragma once

#include <cstdint>

#include "engine/base/error.h"

namespace plinket::terminal {

struct PageNode;
struct Screen;

// Linefeeds at the bottom of a screen without history whose one page holds
// just the active area, taken by a walk of lines without moving the rows:
// each took the top row in turn for the cursor's, `top` being the one to
// take next, so the rows stand as rotating them by `top` puts them. The
// pins, the counters and the cursor's row wait for that rotation; until
// it, nothing but the walk's own writes may look at the rows.
struct DeferredScroll {
  PageNode* node = nullptr;
  uint16_t top = 0;
  uint32_t lines = 0;
};

// The rows rotated into place, and the pins, counters and cursor as the
// linefeeds would each have left them; the scroll is empty after.
void screen_deferred_scroll_settle(Screen& screen, DeferredScroll& scroll);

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
