/*
 * Takes text for a surface's program through a check, an optional rewrite and a queue of up to
 * three writes. The check reads the terminal's bracketed paste mode and scrolls under the mutex;
 * the mode it returns then decides the encoding, and the writes happen after the mutex is
 * released. Text that needs no change is queued from the caller's bytes without a copy here. The
 * clipboard helpers at the end pick a text entry and manage the request record, and share no state
 * with the paste path.
 */
#include "engine/runtime/surface_paste.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "engine/runtime/app.h"
#include "engine/runtime/runtime_log.h"
#include "engine/runtime/surface.h"
#include "engine/runtime/surface_derived_config.h"
#include "engine/runtime/surface_mailbox.h"
#include "engine/terminal/screen/modes.h"
#include "engine/terminal/screen/screen.h"
#include "engine/terminal/terminal.h"

namespace plinket::runtime {

namespace {

// Bytes a shell or line editor acts on at once (interrupt, suspend, end
// of input, escape and the like). Tab, BEL and the rest pass unchanged.
constexpr std::array<uint8_t, 16> kUnsafeControls = {0x00, 0x03, 0x04, 0x05, 0x08, 0x0F, 0x11, 0x12,
                                                     0x13, 0x15, 0x16, 0x17, 0x1A, 0x1B, 0x1C, 0x7F};

constexpr std::array<bool, 256> kUnsafeByte = [] {
  std::array<bool, 256> table{};
  for (uint8_t byte : kUnsafeControls) table[byte] = true;
  return table;
}();

// char may be signed, so the cast keeps bytes from 0x80 up from becoming negative indexes; none of
// them is in the table, which leaves UTF-8 sequences whole.
bool unsafe_byte(char c) { return kUnsafeByte[static_cast<uint8_t>(c)]; }

constexpr std::array<std::string_view, 5> kTextMimes = {"text/plain", "text/plain;charset=utf-8",
                                                        "UTF8_STRING", "TEXT", "STRING"};

// Text that could run a command (a line end) or leave bracketed paste
// early (the end marker) waits for the user.
bool paste_is_safe(std::string_view text, bool bracketed, bool bracketed_safe) {
  const bool has_end = text.find(kPasteEnd) != std::string_view::npos;
  // With brackets on, the end marker is refused even when bracketed pastes count as safe, since
  // the program would take what follows it as typed input.
  if (bracketed) {
    if (has_end) return false;
    if (bracketed_safe) return true;
  }
  if (text.find_first_of("\n\r") != std::string_view::npos) return false;
  return !has_end;
}

// Must ask for a copy whenever paste_encode would change a byte; otherwise the caller's text would
// be queued raw.
bool needs_rewrite(std::string_view text, bool bracketed) {
  if (std::ranges::any_of(text, unsafe_byte)) return true;
  return !bracketed && text.find('\n') != std::string_view::npos;
}

// Under the terminal mutex: the mode, the check and the scroll. Returns
// whether bracketed paste was on.
Result<bool> paste_check_and_scroll(Surface& surface, std::string_view bytes, PasteSafety safety) {
  futex_mutex_lock(&surface.mutex);
  terminal::Terminal& terminal = *surface.terminal;
  const bool bracketed = terminal::modes_get(terminal.modes, terminal::Mode::bracketed_paste);
  const SurfaceDerivedConfig& config = surface_config(surface);
  // Comes before the scroll, so a refused paste leaves the viewport where the user had it.
  if (safety == PasteSafety::confirm_unsafe && config.clipboard_paste_protection &&
      !paste_is_safe(bytes, bracketed, config.clipboard_paste_bracketed_safe)) {
    runtime_log(RuntimeLog::paste_unsafe);
    futex_mutex_unlock(&surface.mutex);
    return fail(Error::UnsafePaste);
  }
  terminal::viewport_scroll(*terminal.active,
                            terminal::ScreenScroll{.tag = terminal::ScreenScrollTag::bottom});
  if (surface.renderer_wakeup != nullptr) {
    if (Result<void> woke = async_notify(surface.renderer_wakeup); !woke) {
      runtime_log(RuntimeLog::paste_scroll, woke.error());
    }
  }
  futex_mutex_unlock(&surface.mutex);
  return bracketed;
}

Result<void> paste_queue(Surface& surface, const PasteEncoding& encoding) {
  for (std::string_view part : {encoding.prefix, encoding.body, encoding.suffix}) {
    if (part.empty()) continue;
    if (Result<void> queued = surface_queue_write(surface, part, SurfaceLock::unlocked); !queued)
      return queued;
  }
  return {};
}

}  // namespace

PasteEncoding paste_encode(std::span<char> buffer, bool bracketed) {
  for (char& c : buffer) {
    if (unsafe_byte(c)) c = ' ';
  }
  const std::string_view body(buffer.data(), buffer.size());
  if (bracketed) return {kPasteStart, body, kPasteEnd};
  // body already views this buffer, so the change shows through it. Only line feeds are touched:
  // "a\r\nb" leaves as "a\r\rb".
  std::ranges::replace(buffer, '\n', '\r');
  return {{}, body, {}};
}

Result<void> surface_complete_paste(Surface& surface, std::string_view bytes, PasteSafety safety) {
  // Without this an empty paste would still scroll and, with brackets on, send a bare pair of
  // markers.
  if (bytes.empty()) return {};
  Result<bool> bracketed = paste_check_and_scroll(surface, bytes, safety);
  if (!bracketed) return fail(bracketed.error());

  if (!needs_rewrite(bytes, *bracketed)) {
    if (*bracketed) return paste_queue(surface, {kPasteStart, bytes, kPasteEnd});
    return paste_queue(surface, {{}, bytes, {}});
  }
  auto* copy = static_cast<char*>(surface.allocator.alloc(bytes.size(), 1));
  if (copy == nullptr) return fail(Error::OutOfMemory);
  std::memcpy(copy, bytes.data(), bytes.size());
  Result<void> queued = paste_queue(surface, paste_encode(std::span(copy, bytes.size()), *bracketed));
  // Runs after a failed write too, with the size and alignment given to alloc.
  surface.allocator.free(copy, bytes.size(), 1);
  return queued;
}

bool clipboard_mime_is_text(std::string_view mime) {
  return std::ranges::find(kTextMimes, mime) != kTextMimes.end();
}

std::optional<std::string_view> clipboard_find_text_content(
    std::span<const plinket_clipboard_content_s> contents) {
  for (const plinket_clipboard_content_s& content : contents) {
    // A string_view cannot be built from a null pointer.
    if (content.mime == nullptr) continue;
    if (!clipboard_mime_is_text(content.mime)) continue;
    // An empty text entry still counts as found and ends the search.
    if (content.len == 0) return std::string_view{};
    return std::string_view(content.data, content.len);
  }
  return std::nullopt;
}

ClipboardHostRequest* clipboard_host_request_new(const Allocator& app_allocator,
                                                 plinket_clipboard_request_e kind, uintptr_t payload) {
  return app_allocator.create<ClipboardHostRequest>(
      ClipboardHostRequest{.payload = payload, .kind = static_cast<uint8_t>(kind)});
}

void clipboard_host_request_free(const Allocator& app_allocator, ClipboardHostRequest* request) {
  if (request != nullptr) app_allocator.destroy(request);
}

}  // namespace plinket::runtime
