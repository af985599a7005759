// Completing a clipboard request: the host's C record taken in, the
// completion dispatched by request kind (paste, OSC 52 read and write,
// kitty read, write and paste event), and the question to the host's
// confirm callback when the configuration wants the user's approval or the
// paste looks unsafe.
#pragma once

#include <span>
#include <string_view>

#include "engine/base/error.h"
#include "engine/plinket.h"
#include "engine/runtime/kitty_clipboard_record.h"
#include "engine/runtime/surface_paste.h"
#include "engine/terminal/osc/clipboard.h"

namespace plinket::runtime {

struct Surface;

// The host's completion as the engine reads it; borrowed for the call.
struct ClipboardCompletion {
  std::span<const terminal::ClipboardContent> contents;
  std::span<const std::string_view> available;
  bool confirmed = false;
  bool remember = false;
};

// UnauthorizedPaste or UnsafePaste: the user must approve, and nothing was
// done (a kitty record is kept for the second completion). Otherwise a
// kitty record is freed whatever the result. The request itself stays the
// caller's.
Result<void> surface_complete_clipboard_request(Surface& surface, const ClipboardHostRequest& request,
                                                const ClipboardCompletion& completion);

// The body of plinket_surface_complete_clipboard_request and of
// plinket_surface_paste_text: always consumes the request, freeing it or
// handing it back to the host through the confirm callback.
void surface_complete_clipboard_request_from_host(Surface& surface, const plinket_clipboard_complete_s& completion,
                                                  ClipboardHostRequest* request);

// Hands the request back to the host with a question; a host without a
// confirm callback counts as one that said no.
void surface_confirm_clipboard_request(Surface& surface, const plinket_clipboard_confirm_s& confirm,
                                       ClipboardHostRequest* request);

// A kitty read's answer from the host's contents: for each requested type
// in order, the first content of that type (any text type answers a text
// type), under the requested name. The record stays the caller's.
Result<void> surface_kitty_clipboard_read_reply(Surface& surface, const KittyClipboardReadRecord& record,
                                                std::span<const terminal::ClipboardContent> contents,
                                                std::span<const std::string_view> available);

// The confirm record's kitty fields: the name to show, and whether an
// approval can be remembered (a grant needs a name and a password).
inline const char* kitty_request_text(std::string_view name) { return name.empty() ? nullptr : name.data(); }
inline bool kitty_request_named(std::string_view name, std::string_view pw) { return !name.empty() && !pw.empty(); }

}  // namespace plinket::runtime
