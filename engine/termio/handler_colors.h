// The termio handler's colour OSCs: the xterm palette, special and dynamic
// colours (OSC 4, 5, 10 to 19, 104, 105, 110 to 119), whose every change is
// told to the host, and the kitty colour protocol (OSC 21), which tells the
// host nothing. Queries are answered in the configured report format.
#pragma once

#include "engine/base/error.h"
#include "engine/terminal/osc/osc_command.h"
#include "engine/termio/termio_stream_handler.h"

namespace plinket::termio {

// Reports gather in a 1024-byte scratch; one that would not fit sends what
// the scratch holds first, so every report leaves whole and in order.
// OutOfMemory only when a copy for the io thread fails; the requests before
// it keep their effects.
Result<void> handler_color_operation(TermioStreamHandler& handler,
                                     const terminal::OscColorOperation& operation);
// Logs a failure with the color_operation tag.
void handler_color_operation_checked(TermioStreamHandler& handler,
                                     const terminal::OscColorOperation& operation);
void handler_kitty_color_report(TermioStreamHandler& handler, const terminal::OscKittyColor& command);

}  // namespace plinket::termio
