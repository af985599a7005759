/*
 * Turns a captured OSC payload into a metadata and payload pair for two kitty protocols that share
 * one format. Both entry points go through the same split and differ only in the tag and the
 * command member they fill.
 */
#include "engine/terminal/osc/parsers/osc_kitty_protocol.h"

namespace plinket::terminal {

namespace {

// `tag` and `field` must name the same command, since readers pick the member by the tag.
const OscCommand* split(OscParser& parser, OscCommandTag tag, OscKittyProtocol OscCommand::*field,
                        OscTerminator terminator) {
  if (!osc_parser_capturing(parser)) return osc_parser_reject(parser);
  std::string_view payload = osc_text(osc_parser_captured(parser));
  OscKittyProtocol command{.metadata = payload, .terminator = terminator};
  // Without a semicolon `payload` stays unset, which differs from empty: "a" has no payload, "a;"
  // has an empty one.
  if (size_t semicolon = payload.find(';'); semicolon != std::string_view::npos) {
    command.metadata = payload.substr(0, semicolon);
    command.payload = payload.substr(semicolon + 1);
  }
  parser.command.tag = tag;
  parser.command.*field = command;
  return &parser.command;
}

}  // namespace

const OscCommand* osc_parse_kitty_clipboard(OscParser& parser, OscTerminator terminator) {
  return split(parser, OscCommandTag::kitty_clipboard_protocol,
               &OscCommand::kitty_clipboard_protocol, terminator);
}

const OscCommand* osc_parse_kitty_dnd(OscParser& parser, OscTerminator terminator) {
  return split(parser, OscCommandTag::kitty_dnd_protocol, &OscCommand::kitty_dnd_protocol,
               terminator);
}

}  // namespace plinket::terminal
