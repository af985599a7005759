// The `set_attributes` action of the terminal's handler: SGR on the active
// screen's cursor.
#pragma once

#include "engine/terminal/stream_action.h"
#include "engine/terminal/stream_terminal_handler.h"

namespace plinket::terminal {

// A failed commit is logged with the action's tag; the pen is then the old
// one (or the default style).
void stream_terminal_set_attributes(StreamTerminalHandler& handler, const AttributeParams& attributes);

}  // namespace plinket::terminal
