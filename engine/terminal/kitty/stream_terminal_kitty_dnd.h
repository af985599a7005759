// The handler's side of kitty drag and drop (OSC 72): parses the metadata,
// keeps the terminal's drag-and-drop state across commands (chunked
// sequences included), answers the program through write and tells the
// host through the kitty_dnd callback. Without that callback the command is
// dropped before any work.
#pragma once

#include "engine/base/error.h"
#include "engine/terminal/osc/osc_command.h"
#include "engine/terminal/stream_terminal_handler.h"

namespace plinket::terminal {

void stream_terminal_kitty_dnd(StreamTerminalHandler& handler, const OscKittyProtocol& command);

// "error handling kitty dnd err=error.<name>" (warning, scope stream_terminal).
void log_kitty_dnd_error(Error error);

}  // namespace plinket::terminal
