// The end of an APC string on the terminal's own handler: the collected
// string becomes a command, which runs against the terminal, and its reply
// goes back to the program through the write callback.
#pragma once

#include "engine/terminal/apc/glyph_protocol.h"
#include "engine/terminal/kitty/kitty_graphics_response.h"
#include "engine/terminal/stream_terminal_handler.h"

namespace plinket::terminal {

// apc_end. `terminated`: the string ended with ST; a cancelled string (CAN,
// SUB) is parsed, so its errors are logged, but never run or answered.
void stream_terminal_apc_end(StreamTerminalHandler& handler, bool terminated);

// Encoded into 1024 bytes; a reply that does not fit, or is shorter than
// 3 bytes, is not written.
void stream_terminal_kitty_response(StreamTerminalHandler& handler, const KittyGraphicsResponse& response);
void stream_terminal_glyph_reply(StreamTerminalHandler& handler, const GlyphProtocolReply& reply);

}  // namespace plinket::terminal
