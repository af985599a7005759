// The end of an APC string on the termio side: kitty graphics and glyph
// protocol commands run against the terminal, their answers go to the
// program, and changed glyph registrations wake the renderer.
#pragma once

#include "engine/termio/termio_stream_handler.h"

namespace plinket::termio {

// `terminated`: the string ended with ESC or 0x9C; a cut-off one only
// releases its command.
void handler_apc_end(TermioStreamHandler& handler, bool terminated);

}  // namespace plinket::termio
