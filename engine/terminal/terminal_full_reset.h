// The full reset (RIS): the alternate screen goes, the primary screen gets
// fresh pages, cursor and images, and every mode, flag, tab stop and
// palette entry returns to the terminal's defaults. The grid size, the
// pixel size, the mouse shape and the colour overrides stay.
#pragma once

namespace plinket::terminal {

struct Terminal;

// Cannot fail: pages for the grid are taken only after every old page went
// back to the pools.
void terminal_full_reset(Terminal& terminal);

}  // namespace plinket::terminal
