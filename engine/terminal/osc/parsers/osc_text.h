// The OSCs whose whole payload is one text: the icon title (OSC 1), the
// working directory (OSC 7) and the pointer shape (OSC 22).
#pragma once

#include "engine/terminal/osc/osc_parser.h"

namespace plinket::terminal {

const OscCommand* osc_parse_icon_title(OscParser& parser);
const OscCommand* osc_parse_pwd(OscParser& parser);
const OscCommand* osc_parse_mouse_shape(OscParser& parser);

}  // namespace plinket::terminal
