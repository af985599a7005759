// OSC 52 on the termio side: reads and writes of the host's clipboards go to
// the surface unchanged, which decides whether to allow them and answers a
// read later.
#pragma once

#include "engine/terminal/osc/osc_command.h"
#include "engine/termio/termio_stream_handler.h"

namespace plinket::termio {

// Logs OutOfMemory with the clipboard_contents tag when the copy of a write
// longer than 255 bytes fails; nothing is sent then.
void handler_clipboard_contents(TermioStreamHandler& handler, const terminal::OscClipboardContents& command);

}  // namespace plinket::termio
