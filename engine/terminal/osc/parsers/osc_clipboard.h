// OSC 52: read or write a clipboard. The payload is a one-byte selector
// (none means 'c'), ';', then base64 data or "?", decoded by the handler.
#pragma once

#include "engine/terminal/osc/osc_parser.h"

namespace plinket::terminal {

const OscCommand* osc_parse_clipboard(OscParser& parser, OscTerminator terminator);

}  // namespace plinket::terminal
