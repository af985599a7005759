// Kitty desktop notifications (OSC 99): a title and a body, each possibly
// sent in chunks joined by an id and base64-encoded, shown as one desktop
// notification once the program says it is done.
#pragma once

#include "engine/terminal/osc/osc_command.h"
#include "engine/termio/termio_stream_handler.h"

namespace plinket::termio {

// Chunks of another id start a new draft; payloads other than the title
// and the body add nothing, and closing or liveness requests leave the
// draft alone. A question is answered with what is supported. A draft
// whose text is not escape-safe is dropped, and so is one a full reset
// finds.
void handler_kitty_notification(TermioStreamHandler& handler,
                                const terminal::KittyDesktopNotification& request);

}  // namespace plinket::termio
