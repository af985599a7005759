// The kitty clipboard (OSC 5522) and drag-and-drop (OSC 72) protocols. Only
// split here, at the first ';', into metadata and payload; the stream
// handler interprets both. The capture is left as it is.
#pragma once

#include "engine/terminal/osc/osc_parser.h"

namespace plinket::terminal {

const OscCommand* osc_parse_kitty_clipboard(OscParser& parser, OscTerminator terminator);
const OscCommand* osc_parse_kitty_dnd(OscParser& parser, OscTerminator terminator);

}  // namespace plinket::terminal
