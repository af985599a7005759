// Pasting text into a surface's program: the check that holds back text
// which could run commands or break out of bracketed paste until the user
// confirms it, the encoding (bracket markers, or line feeds turned into
// carriage returns, and dangerous control bytes blanked) and the writes to
// the io thread. Committed input-method text takes the same road without
// the check. Also the clipboard request record the host holds.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "engine/base/allocator.h"
#include "engine/base/error.h"
#include "engine/plinket.h"

namespace plinket::runtime {

struct Surface;

inline constexpr std::string_view kPasteStart = "\x1b[200~";
inline constexpr std::string_view kPasteEnd = "\x1b[201~";

// Committed text is never held back for the user's confirmation; a paste
// from the host is, when it looks unsafe.
enum class PasteSafety : uint8_t { allow_unsafe, confirm_unsafe };

// Sent in order; `body` is the rewritten buffer itself, the other two are
// the markers or empty.
struct PasteEncoding {
  std::string_view prefix;
  std::string_view body;
  std::string_view suffix;
};

// Rewrites `buffer` in place: unsafe control bytes become spaces and,
// without bracketed paste, line feeds become carriage returns.
PasteEncoding paste_encode(std::span<char> buffer, bool bracketed);

// Scrolls to the bottom and queues the encoded text to the program.
// UnsafePaste: nothing sent, the viewport left alone. OutOfMemory: the
// strings queued before the failure stay queued. A read-only surface
// scrolls but sends nothing. Main thread, terminal mutex not held.
Result<void> surface_complete_paste(Surface& surface, std::string_view bytes, PasteSafety safety);

// "text/plain", "text/plain;charset=utf-8", "UTF8_STRING", "TEXT" and
// "STRING" are one text type, compared byte for byte.
bool clipboard_mime_is_text(std::string_view mime);

// The data of the first entry whose MIME type is a text type.
std::optional<std::string_view> clipboard_find_text_content(
    std::span<const plinket_clipboard_content_s> contents);

// A clipboard request as the host holds it between the engine's callback
// and the host's completion: a payload word (for a paste, the clipboard)
// and the request kind. Allocated with the app's allocator.
struct ClipboardHostRequest {
  uintptr_t payload = 0;
  uint8_t kind = PLINKET_CLIPBOARD_REQUEST_PASTE;
};

ClipboardHostRequest* clipboard_host_request_new(const Allocator& app_allocator,
                                                 plinket_clipboard_request_e kind, uintptr_t payload);
void clipboard_host_request_free(const Allocator& app_allocator, ClipboardHostRequest* request);

}  // namespace plinket::runtime
