// A stream over the terminal's own handler: what drives a terminal that
// follows a byte stream by itself (tmux panes, benchmarks, tests).
#pragma once

#include "engine/terminal/stream.h"
#include "engine/terminal/stream_terminal_handler.h"

namespace plinket::terminal {

using TerminalStream = Stream<StreamTerminalHandler>;

// The per-byte path.
inline void stream_terminal_next_byte(TerminalStream& stream, uint8_t byte) { stream_next_byte(stream, byte); }

// Frees what the stream and its handler own; the terminal stays. Must run
// while the terminal is alive.
void stream_terminal_deinit(TerminalStream& stream);
// The handler's part of that, for a stream over another handler that wraps it.
void stream_terminal_handler_deinit(StreamTerminalHandler& handler);

}  // namespace plinket::terminal
