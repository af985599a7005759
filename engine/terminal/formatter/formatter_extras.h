// The state a screen formatter writes after its content in VT form: the
// cursor's position, style, hyperlink and protection, the kitty keyboard
// flags and the character sets, so that a terminal fed the output ends in
// the same cursor state.
#pragma once

#include "engine/terminal/formatter/formatter.h"

namespace plinket::terminal {

Result<void> formatter_write_extras(const ScreenFormatter& formatter, ByteWriter& writer);

}  // namespace plinket::terminal
