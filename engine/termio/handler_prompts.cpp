#include "engine/termio/handler_prompts.h"

#include <charconv>

#include "engine/terminal/osc/stream_terminal_semantic_prompt.h"
#include "engine/terminal/terminal.h"
#include "engine/termio/program_status.h"

namespace plinket::termio {

uint8_t semantic_prompt_exit_code(std::string_view options) {
  std::string_view first = options.substr(0, options.find(';'));
  int32_t value = 0;
  auto [end, error] = std::from_chars(first.data(), first.data() + first.size(), value);
  if (error != std::errc{} || end == first.data()) return 0;
  return value >= 0 && value <= 255 ? static_cast<uint8_t>(value) : 1;
}

void handler_semantic_prompt(TermioStreamHandler& handler, const terminal::OscSemanticPrompt& command) {
  using A = terminal::SemanticPromptAction;
  switch (command.action) {
    case A::fresh_line_new_prompt:
      (void)program_status_send_event(handler, "prompt");
      break;
    case A::end_input_start_output: {
      (void)program_status_send_event(handler, "command_start");
      runtime::SurfaceMessage message;
      message.tag = runtime::SurfaceMessageTag::start_command;
      handler_send_surface_message(handler, message);
      break;
    }
    case A::end_command: {
      runtime::SurfaceMessage message;
      message.tag = runtime::SurfaceMessageTag::stop_command;
      message.exit_code = semantic_prompt_exit_code(command.options_unvalidated);
      handler_send_surface_message(handler, message);
      break;
    }
    default:
      break;
  }
  if (Result<void> marked = terminal::terminal_semantic_prompt(*handler.terminal, command); !marked) {
    log_io_handler_action_error(terminal::StreamActionTag::semantic_prompt, marked.error());
  }
}

void handler_mouse_shape(TermioStreamHandler& handler, terminal::MouseShape shape) {
  handler_set_mouse_shape(handler, shape);
}

void handler_mouse_shape_reset(TermioStreamHandler& handler) {
  bool tracking = handler.terminal->flags.mouse_event != 0;
  handler_set_mouse_shape(handler, tracking ? terminal::MouseShape::default_ : terminal::MouseShape::text);
}

}  // namespace plinket::termio
