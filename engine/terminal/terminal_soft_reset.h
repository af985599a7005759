// DECSTR: the soft reset. It returns the pen, margins, character sets and a
// set of modes to their defaults and leaves the screen's text, the cursor
// position, the tab stops and the other modes alone.
#pragma once

namespace plinket::terminal {

struct Terminal;

// Cannot fail: a pen that cannot be committed to the page is dropped.
void terminal_soft_reset(Terminal& terminal);

}  // namespace plinket::terminal
