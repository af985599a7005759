/*
 * Turns an OSC 133 payload into a semantic prompt command: the first byte picks the action, and
 * what follows a ';' is passed on unread. A payload of any other shape is rejected before the
 * command is touched.
 */
#include "engine/terminal/osc/parsers/osc_semantic_prompt.h"

namespace plinket::terminal {

namespace {

std::optional<SemanticPromptAction> action_of(uint8_t letter) {
  using A = SemanticPromptAction;
  switch (letter) {
    case 'A': return A::fresh_line_new_prompt;
    case 'B': return A::end_prompt_start_input;
    case 'C': return A::end_input_start_output;
    case 'D': return A::end_command;
    case 'I': return A::end_prompt_start_input_terminate_eol;
    case 'L': return A::fresh_line;
    case 'N': return A::new_command;
    case 'P': return A::prompt_start;
    default: return std::nullopt;
  }
}

}  // namespace

const OscCommand* osc_parse_semantic_prompt(OscParser& parser) {
  std::string_view payload = osc_text(osc_parser_captured(parser));
  // The empty check must come before payload[0] is read.
  if (!osc_parser_capturing(parser) || payload.empty()) return osc_parser_reject(parser);
  auto action = action_of(static_cast<uint8_t>(payload[0]));
  if (!action) return osc_parser_reject(parser);
  // L takes no options.
  if (*action == SemanticPromptAction::fresh_line && payload.size() > 1) {
    return osc_parser_reject(parser);
  }
  if (payload.size() > 1 && payload[1] != ';') return osc_parser_reject(parser);
  parser.command.tag = OscCommandTag::semantic_prompt;
  // "A;aid=1" gives the options "aid=1". "A" and "A;" both give empty ones, as substr(2) on two
  // bytes is still in range.
  parser.command.semantic_prompt = {
      .action = *action,
      .options_unvalidated = payload.size() > 1 ? payload.substr(2) : std::string_view{},
  };
  return &parser.command;
}

}  // namespace plinket::terminal
