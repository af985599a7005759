/*
 * Splits a captured payload into selector and data and leaves the result in the parser's own
 * command. The data is a subspan of the payload, not a copy.
 */
#include "engine/terminal/osc/parsers/osc_clipboard.h"

namespace plinket::terminal {

const OscCommand* osc_parse_clipboard(OscParser& parser, OscTerminator terminator) {
  // The terminating NUL needs a free byte, so a capture that has reached its limit is refused even
  // when well formed.
  if (!osc_parser_capturing(parser) || parser.capture_len >= parser.capture_limit) {
    return osc_parser_reject(parser);
  }
  auto payload = osc_parser_zero_terminate(parser);
  if (!payload || payload->empty()) return osc_parser_reject(parser);

  uint8_t kind = 'c';
  std::span<uint8_t> data;
  // Testing for a leading ';' first makes ";;x" selector 'c' with data ";x", while "pc;x" fits
  // neither form.
  if ((*payload)[0] == ';') {
    data = payload->subspan(1);
  } else if (payload->size() >= 2 && (*payload)[1] == ';') {
    kind = (*payload)[0];
    data = payload->subspan(2);
  } else {
    return osc_parser_reject(parser);
  }
  parser.command.tag = OscCommandTag::clipboard_contents;
  parser.command.clipboard_contents = {
      .kind = kind, .data = osc_text(data), .terminator = terminator};
  return &parser.command;
}

}  // namespace plinket::terminal
