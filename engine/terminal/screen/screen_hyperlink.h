// Giving the cursor's cell the cursor's hyperlink, growing the cursor's page
// while its hyperlink map is full.
#pragma once

#include "engine/base/error.h"

namespace plinket::terminal {

struct Screen;

// Links the cursor cell to the cursor's hyperlink. When the page's map is
// full the page grows (first its string storage, so that the cursor's link
// can follow into the new page, then its map) and the link is tried again;
// a cursor that lost its link in the move is no error. The growth's error
// (OutOfSpace, OutOfMemory) leaves the cell without a link.
Result<void> screen_set_cell_hyperlink(Screen& screen);

}  // namespace plinket::terminal
