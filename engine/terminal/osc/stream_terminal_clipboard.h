// OSC 52: a program writes base64 text to one of the host's clipboards, or
// asks for its contents with "?". Writes and reads go to the handler's
// clipboard callbacks; a read is answered with an OSC 52 string of the same
// kind, ended like the request, and always gets an answer (empty when the
// host gives nothing usable).
#pragma once

#include <cstdint>
#include <span>

#include "engine/base/error.h"
#include "engine/terminal/osc/clipboard.h"
#include "engine/terminal/osc/osc_command.h"
#include "engine/terminal/stream_terminal_handler.h"
#include "engine/terminal/reply_writer.h"

namespace plinket::terminal {

// Lives on the stack of stream_terminal_clipboard_contents for the read.
struct Osc52ReadContext {
  StreamTerminalHandler* handler = nullptr;
  ClipboardKind kind = ClipboardKind::standard;
  bool bel = false;
  bool replied = false;
};

void stream_terminal_clipboard_contents(StreamTerminalHandler& handler, const OscClipboardContents& command);

// The reply function of an OSC 52 read (`context` is an Osc52ReadContext).
void osc52_read_reply(void* context, const ClipboardReadReply& reply);
// ESC ] 52 ; kind ; base64 data, then BEL or ST, through write.
Result<void> osc52_write_reply(Osc52ReadContext& context, std::span<const uint8_t> data);
// ESC ] 52 ; then the kind letter and ";".
Result<void> osc52_write_reply_prefix(ReplyWriter& writer, ClipboardKind kind);
void osc52_write_done(void* context, const ClipboardWriteOutcome& outcome);

void log_clipboard_read_reply_error(Error error);
void log_clipboard_read_replied_twice();

}  // namespace plinket::terminal
