// The terminal handler's side of device control strings: each DCS action
// goes to the handler's `DcsHandler`, and the commands it hands back are
// answered here: XTGETTCAP from the capability table, DECRQSS from the
// terminal's current settings. tmux notifications are not this handler's
// business and are dropped.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "engine/base/error.h"
#include "engine/terminal/dcs_handler.h"
#include "engine/terminal/stream_terminal_handler.h"

namespace plinket::terminal {

struct Terminal;

// The hook takes its buffers from the active screen's allocator. A command
// that cannot be run is logged with the action's tag.
void stream_terminal_dcs_hook(StreamTerminalHandler& handler, const ParserDcs& dcs);
void stream_terminal_dcs_put(StreamTerminalHandler& handler, uint8_t byte);
void stream_terminal_dcs_unhook(StreamTerminalHandler& handler, bool terminated);

// Each known capability gets its own write, in the order asked; an unknown
// name gets none.
Result<void> stream_terminal_dcs_command(StreamTerminalHandler& handler, DcsCommand& command);

// ESC P 1 $ r body ST for a setting with a value, ESC P 0 $ r ST otherwise;
// NoSpaceLeft when it does not fit the buffer.
Result<std::span<const uint8_t>> dcs_decrqss_reply(DecrqssRequest request, const Terminal& terminal,
                                                   std::span<uint8_t, 256> buffer);

}  // namespace plinket::terminal
