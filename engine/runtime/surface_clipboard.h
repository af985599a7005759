// A surface's clipboard requests as its message handling starts them: OSC
// 52 and kitty clipboard reads and writes that need the host, and the
// kitty protocol's short answers to the program.
#pragma once

#include <cstdint>

#include "engine/base/error.h"
#include "engine/runtime/kitty_clipboard_record.h"
#include "engine/terminal/kitty/kitty_clipboard.h"

namespace plinket::runtime {

struct Surface;

enum class ClipboardRequestOutcome : uint8_t { pending = 0, completed = 1, refused = 2 };

// One request a program made; the kitty records stay the request's while
// it is pending.
struct ClipboardRequestStart {
  uint8_t kind = 0;  // plinket_clipboard_request_e
  uint8_t clipboard = 0;  // the clipboard the program named
  KittyClipboardReadRecord* kitty_read = nullptr;
  KittyClipboardWriteRecord* kitty_write = nullptr;
};

// Hands a request to the host (surface_start_clipboard_request). Pending:
// the host or the request owns the kitty record now; refused: the record
// stays the caller's.
Result<ClipboardRequestOutcome> clipboard_request_start(Surface& surface, const ClipboardRequestStart& request);

// The one-status answer of the kitty protocol (EIO, ENOSYS, EPERM), queued
// as a write to the program.
Result<void> kitty_clipboard_reply(Surface& surface, std::string_view id, std::string_view pw,
                                   terminal::KittyClipboardRequestType type, terminal::KittyClipboardStatus status,
                                   bool primary, bool bel);

}  // namespace plinket::runtime
