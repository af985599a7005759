// OSC 8: options, ';', then the URI of the hyperlink that starts; an empty
// URI ends the current one. Of the ':'-separated key=value options only
// "id" is understood.
#pragma once

#include "engine/terminal/osc/osc_parser.h"

namespace plinket::terminal {

const OscCommand* osc_parse_hyperlink(OscParser& parser);

}  // namespace plinket::terminal
