// The answers a program gets when a clipboard request ends: the OSC 52 read
// reply with the clipboard's text in base64, and the one-status answer of
// the kitty clipboard protocol. Both go to the pty as io writes (dropped on
// a read-only surface) without taking the terminal mutex.
#pragma once

#include <span>
#include <string_view>

#include "engine/base/error.h"
#include "engine/terminal/kitty/kitty_clipboard.h"
#include "engine/terminal/osc/clipboard.h"

namespace plinket::runtime {

struct Surface;

// ESC ] 52 ; letter ; base64 ESC \, in one allocation of exactly its size.
// UnauthorizedPaste, with nothing sent, while "clipboard-read" is "ask" and
// the reply is not confirmed; OutOfMemory; NoSpaceLeft.
Result<void> surface_osc52_read_reply(Surface& surface, std::span<const uint8_t> data, terminal::ClipboardKind kind,
                                      bool confirmed);

// `type` is read for reads and write for writes; no data, no password.
Result<void> surface_kitty_clipboard_status_reply(Surface& surface, terminal::KittyClipboardRequestType type,
                                                  std::string_view id, bool primary,
                                                  terminal::KittyClipboardStatus status, bool bel);

}  // namespace plinket::runtime
