// OSC 133: the prompt, input and output marks of shell integration. A mark
// letter, then optionally ';' and options that the stream handlers read.
#pragma once

#include "engine/terminal/osc/osc_parser.h"

namespace plinket::terminal {

const OscCommand* osc_parse_semantic_prompt(OscParser& parser);

}  // namespace plinket::terminal
