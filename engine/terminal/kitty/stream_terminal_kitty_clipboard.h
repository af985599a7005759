// The kitty clipboard protocol (OSC 5522) in the terminal's stream handler:
// reads of several MIME types, type lists, and writes sent in chunks, all
// through the handler's clipboard callbacks. Every answer is one or more
// OSC 5522 strings ended like the request. Grants remember a user's answer
// for programs that present the same password; the password itself is never
// logged.
#pragma once

#include <span>
#include <string_view>

#include "engine/base/error.h"
#include "engine/terminal/osc/clipboard.h"
#include "engine/terminal/kitty/kitty_clipboard.h"
#include "engine/terminal/osc/osc_command.h"
#include "engine/terminal/stream_terminal_handler.h"
#include "engine/terminal/reply_writer.h"

namespace plinket::terminal {

// One OSC 5522 answer; the mime, pw and payload are sent in base64.
struct KittyClipboardReply {
  std::string_view id;
  std::string_view mime;
  std::string_view pw;
  std::span<const uint8_t> payload;
  KittyClipboardRequestType type = KittyClipboardRequestType::read;
  KittyClipboardStatus status = KittyClipboardStatus::ok;
  bool loc_primary = false;
  bool bel = false;
};

// The whole answer to a read: OK, the type list when asked for, the data of
// each content in chunks, DONE.
struct KittyClipboardReadAnswer {
  std::string_view id;
  std::string_view pw;
  std::span<const std::string_view> available_types;
  std::span<const ClipboardContent> contents;
  bool loc_primary = false;
  bool list_types = false;
  bool bel = false;
};

inline constexpr size_t kKittyClipboardChunkBytes = 4096;

void stream_terminal_kitty_clipboard(StreamTerminalHandler& handler, const OscKittyProtocol& command);

Result<void> kitty_clipboard_write_reply(const KittyClipboardReply& reply, ReplyWriter& writer);
Result<void> kitty_clipboard_write_data_reply(const KittyClipboardReadAnswer& answer, ReplyWriter& writer);

}  // namespace plinket::terminal
