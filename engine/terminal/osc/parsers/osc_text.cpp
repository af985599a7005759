/*
 * Makes the commands whose payload is one plain text. The three parsers differ only in the tag and
 * the member they hand to a shared helper, which terminates the captured text and stores a view of
 * it.
 */
#include "engine/terminal/osc/parsers/osc_text.h"

namespace plinket::terminal {

namespace {

// The payload, NUL-terminated in place, as the text member `field`.
const OscCommand* text_command(OscParser& parser, OscCommandTag tag,
                               std::string_view OscCommand::*field) {
  if (!osc_parser_capturing(parser)) return osc_parser_reject(parser);
  // The NUL needs a free byte in the capture, so a payload that fills it is rejected.
  auto text = osc_parser_zero_terminate(parser);
  if (!text) return osc_parser_reject(parser);
  parser.command.tag = tag;
  parser.command.*field = osc_text(*text);
  return &parser.command;
}

}  // namespace

const OscCommand* osc_parse_icon_title(OscParser& parser) {
  return text_command(parser, OscCommandTag::change_window_icon, &OscCommand::change_window_icon);
}

const OscCommand* osc_parse_pwd(OscParser& parser) {
  return text_command(parser, OscCommandTag::report_pwd, &OscCommand::report_pwd);
}

const OscCommand* osc_parse_mouse_shape(OscParser& parser) {
  return text_command(parser, OscCommandTag::mouse_shape, &OscCommand::mouse_shape);
}

}  // namespace plinket::terminal
