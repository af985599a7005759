// The terminal handler's printing: one codepoint, and REP, which repeats the
// last printed codepoint through the character set in force when it runs.
// Failures are logged with their action's tag and the stream goes on.
#pragma once

#include <cstdint>

namespace plinket::terminal {

struct StreamTerminalHandler;

void stream_terminal_print(StreamTerminalHandler& handler, uint32_t codepoint);
void stream_terminal_print_repeat(StreamTerminalHandler& handler, uint16_t count);

}  // namespace plinket::terminal
