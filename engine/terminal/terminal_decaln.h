// DECALN, the screen alignment test: the whole screen filled with E in the
// cursor's colours, with the margins and origin mode reset.
#pragma once

#include "engine/base/error.h"

namespace plinket::terminal {

struct Terminal;

// Fails only when the cursor's reduced style cannot be interned; nothing
// changes then.
Result<void> terminal_decaln(Terminal& terminal);

}  // namespace plinket::terminal
