// The termio handler's shell-integration marks (OSC 133), which become
// command events for the host before the terminal records them, and the
// pointer shape a program asks for (OSC 22).
#pragma once

#include <cstdint>
#include <string_view>

#include "engine/terminal/osc/mouse_shape.h"
#include "engine/terminal/osc/osc_command.h"
#include "engine/termio/termio_stream_handler.h"

namespace plinket::termio {

void handler_semantic_prompt(TermioStreamHandler& handler, const terminal::OscSemanticPrompt& command);
// The exit code of an end-of-command mark: its first option as a number,
// 0 when there is none, 1 when it lies outside 0 to 255.
uint8_t semantic_prompt_exit_code(std::string_view options);

void handler_mouse_shape(TermioStreamHandler& handler, terminal::MouseShape shape);
// Text without mouse tracking, the default pointer with it.
void handler_mouse_shape_reset(TermioStreamHandler& handler);

}  // namespace plinket::termio
