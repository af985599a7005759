/*
 * Turns one OSC 52 command into one surface message: the data "?" becomes a read, and other data,
 * even empty, a write.
 */
#include "engine/termio/handler_clipboard.h"

#include "engine/terminal/osc/clipboard.h"

namespace plinket::termio {

namespace {

terminal::ClipboardKind clipboard_of(uint8_t letter) {
  switch (letter) {
    case 's':
      return terminal::ClipboardKind::selection;
    case 'p':
      return terminal::ClipboardKind::primary;
    // Covers c as well as letters with no clipboard here, such as 7.
    default:
      return terminal::ClipboardKind::standard;
  }
}

}  // namespace

void handler_clipboard_contents(TermioStreamHandler& handler, const terminal::OscClipboardContents& command) {
  runtime::ClipboardRequest request{.clipboard = static_cast<uint32_t>(clipboard_of(command.kind))};
  runtime::SurfaceMessage message;
  message.tag = runtime::SurfaceMessageTag::clipboard_read;
  if (command.data != "?") {
    Result<runtime::MessageData> data = runtime::message_data_copy(handler.alloc, command.data);
    // Returns before the send, so a failed copy never reaches the host as an empty write.
    if (!data)
      return log_io_handler_action_error(terminal::StreamActionTag::clipboard_contents, data.error());
    message.tag = runtime::SurfaceMessageTag::clipboard_write;
    request.data = *data;
  }
  message.clipboard = request;
  handler_send_surface_message(handler, message);
}

}  // namespace plinket::termio
