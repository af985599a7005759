// The kitty clipboard protocol (OSC 5522) on the termio side. At most one
// write is in progress; the "clipboard-write" deny policy refuses writes;
// complete reads and writes go to the host as self-contained records with
// the verdict of a remembered grant, and the host answers reads itself.
// What this side refuses or fails is answered on the pseudo-terminal with a
// type=write reply (EPERM, EINVAL, EFBIG or EIO), ended like the request.
#pragma once

#include <string_view>

#include "engine/base/error.h"
#include "engine/terminal/kitty/kitty_clipboard.h"
#include "engine/terminal/osc/osc_command.h"
#include "engine/termio/termio_stream_handler.h"

namespace plinket::termio {

// A failure is logged with the kitty_clipboard tag.
void handler_kitty_clipboard(TermioStreamHandler& handler, const terminal::OscKittyProtocol& command);

// Queues ESC "]5522;type=write:status=" status, ":id=" id when there is one,
// and the terminator. OutOfMemory; nothing is queued then.
Result<void> kitty_clipboard_send_reply(TermioStreamHandler& handler, terminal::KittyClipboardStatus status,
                                        std::string_view id, terminal::OscTerminator terminator);
// The reply with the pending write's id, then the write is discarded
// whatever the reply did; returns the reply's result.
Result<void> kitty_clipboard_abort_write(TermioStreamHandler& handler, terminal::KittyClipboardStatus status,
                                         terminal::OscTerminator terminator);

}  // namespace plinket::termio
