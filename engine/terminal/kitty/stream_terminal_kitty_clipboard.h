// The kitty clipboard protocol (OSC 5522) in the terminal's stream handler:
// reads of several MIME types, type lists, and writes sent in chunks, all
// through the handler's clipboard callbacks. Every answer is one or more
// OSC 5522 strings ended like the request. Grants remember a user's answer
// for programs that present the same password; the password itself is never
// logged.
#pragma once

#include <span>
#include <string_view>

#include "engine/base/error.h"
#include "engine/terminal/osc/clipboard.h"
#include "engine/terminal/kitty/kitty_clipboard.h"
#include "engine/terminal/osc/osc_command.h"
#include "engine/terminal/stream_terminal_handler.h"
#include "engine/terminal/reply_writer.h"

namespace plinket::terminal {

void stream_terminal_kitty_clipboard(StreamTerminalHandler& handler, const OscKittyProtocol& command);

}  // namespace plinket::terminal
