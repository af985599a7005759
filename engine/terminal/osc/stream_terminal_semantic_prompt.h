// OSC 133 marks (and OSC 9;12) applied to the terminal: the cursor's
// semantic content that printed cells take, the prompt marks of rows, the
// screen's click handling and the prompt-redraw setting; then the event the
// host's semantic_prompt callback receives.
#pragma once

#include "engine/base/error.h"
#include "engine/terminal/osc/osc_command.h"
#include "engine/terminal/osc/semantic_prompt.h"
#include "engine/terminal/stream_terminal_handler.h"

namespace plinket::terminal {

struct Terminal;

// Fails only in the fresh-line step (out of memory while scrolling), after
// which the rest of the mark is not applied.
Result<void> terminal_semantic_prompt(Terminal& terminal, const OscSemanticPrompt& command);

void stream_terminal_semantic_prompt(StreamTerminalHandler& handler, const OscSemanticPrompt& command);

}  // namespace plinket::terminal
