// Splitting the cursor's page in two when it cannot grow any further, so
// that the part holding the cursor needs less memory and its sets have room.
#pragma once

#include "engine/base/error.h"

namespace plinket::terminal {

struct Screen;

// Moves the rows from the cursor's (or from the one after it) to the page's
// end into a new node after the cursor's, the cursor ending in the part that
// needs less memory. OutOfSpace for a page of fewer than 2 rows or when the
// rows cannot be copied, OutOfMemory without a node; the old page is then
// untouched. A split at row 0 does nothing.
Result<void> screen_split_cursor_page(Screen& screen);

}  // namespace plinket::terminal
