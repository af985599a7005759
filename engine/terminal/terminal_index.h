// Moving the cursor down or up a line, and scrolling the region when it sits
// on the bottom or top margin: what IND, LF and RI do and what print uses to
// wrap.
#pragma once

#include "engine/base/error.h"

namespace plinket::terminal {

struct Terminal;

// OutOfMemory when the page list cannot grow.
Result<void> terminal_index(Terminal& terminal);

// RI: scrolls down on the top margin inside the margins, else moves up.
void terminal_reverse_index(Terminal& terminal);

}  // namespace plinket::terminal
