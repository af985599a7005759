/*
 * Turns requests from a surface into calls on the host, checking policy and limits before anything
 * is handed over. Clipboard text is decoded into a temporary buffer lent to the host's callback,
 * and notifications are measured against the time and digest stored in the app, which its surfaces
 * share. The title report instead returns memory that the caller owns.
 */
#include "engine/runtime/surface_requests.h"

#include <array>
#include <cstring>

#include "engine/base/simd.h"
#include "engine/runtime/app.h"
#include "engine/runtime/runtime_log.h"
#include "engine/runtime/surface.h"
#include "engine/terminal/containers/wyhash.h"
#include "engine/terminal/reply_writer.h"
#include "engine/terminal/stream_terminal_reports.h"
#include "engine/runtime/surface_derived_config.h"

namespace plinket::runtime {

std::optional<size_t> osc52_decoded_length(std::string_view text) {
  const size_t n = text.size();
  if (n == 0) return 0;
  size_t padding = 0;
  if (text[n - 1] == '=') {
    padding = n >= 2 && text[n - 2] == '=' ? 2 : 1;
  } else if (n >= 2 && text[n - 2] == '=') {
    // A lone '=' before the last character also counts as padding, so "QQ=Q" gives 2. The length
    // does not prove the text valid; surface_osc52_write also compares it with the decoder's
    // count.
    padding = 1;
  }
  if (padding != 0) {
    if (n % 4 != 0) return std::nullopt;
    return 3 * n / 4 - padding;
  }
  // One leftover character carries six bits, too few for a byte. Two leftover characters give one
  // byte and three give two: "QUJDRA" has 6 characters, so 3 * 1 + 1 = 4.
  if (n % 4 == 1) return std::nullopt;
  return 3 * (n / 4) + (n % 4 == 2 ? 1 : n % 4 == 3 ? 2 : 0);
}

Result<void> surface_osc52_write(Surface& surface, std::string_view text, plinket_clipboard_e clipboard) {
  const ClipboardAccess access = surface_config(surface).clipboard_write;
  if (access == ClipboardAccess::deny) {
    runtime_log(RuntimeLog::clipboard_write_denied);
    return {};
  }
  const auto* input = reinterpret_cast<const uint8_t*>(text.data());
  const size_t size = plinket_simd_base64_max_length(input, text.size()) + 1;
  auto* buffer = static_cast<uint8_t*>(surface.allocator.alloc(size, 1));
  if (buffer == nullptr) return fail(Error::OutOfMemory);
  buffer[size - 1] = '\0';
  std::optional<size_t> expected = osc52_decoded_length(text);
  ptrdiff_t decoded = plinket_simd_base64_decode(input, text.size(), buffer);
  // Refused text is not an error to the caller: it is logged, the buffer is freed and the function
  // succeeds.
  if (!expected || decoded < 0 || static_cast<size_t>(decoded) != *expected) {
    runtime_log(RuntimeLog::osc52_invalid);
    surface.allocator.free(buffer, size, 1);
    return {};
  }
  // The text may decode to less than the maximum, so the NUL is set again right behind the last
  // decoded byte.
  buffer[decoded] = '\0';
  const Allocator& app_allocator = surface.app_allocator;
  auto* content = app_allocator.create<plinket_clipboard_content_s>();
  if (content == nullptr) {
    runtime_log(RuntimeLog::clipboard_string, Error::OutOfMemory);
  } else {
    *content = plinket_clipboard_content_s{"text/plain", reinterpret_cast<const char*>(buffer),
                                           static_cast<size_t>(decoded)};
    const plinket_host_runtime_s& host = surface.app->runtime;
    if (host.write_clipboard_cb != nullptr) {
      // The entry and its bytes are only lent for this call; both are freed straight after it, so
      // the host must copy what it keeps.
      host.write_clipboard_cb(surface.userdata, clipboard, content, 1, access == ClipboardAccess::ask);
    }
    app_allocator.destroy(content);
  }
  surface.allocator.free(buffer, size, 1);
  return {};
}

namespace {

// Title and body as one run of bytes; the texts a message carries fit the
// buffer, longer ones are hashed from a heap copy.
std::optional<uint64_t> notification_digest(const Allocator& allocator, std::string_view title, std::string_view body) {
  std::array<char, 320> buffer;
  const size_t len = title.size() + body.size();
  char* bytes = len <= buffer.size() ? buffer.data() : static_cast<char*>(allocator.alloc(len, 1));
  // Without memory there is no digest; the caller then skips the identical check and still sends
  // the notification.
  if (bytes == nullptr) return std::nullopt;
  // An empty view may have a null data pointer, which memcpy must not be given even for zero
  // bytes.
  if (!title.empty()) std::memcpy(bytes, title.data(), title.size());
  if (!body.empty()) std::memcpy(bytes + title.size(), body.data(), body.size());
  uint64_t digest = terminal::wyhash(bytes, len);
  if (bytes != buffer.data()) allocator.free(bytes, len, 1);
  return digest;
}

}  // namespace

void surface_desktop_notification(Surface& surface, std::string_view title, std::string_view body) {
  App& app = *surface.app->app;
  const uint64_t now = app.uptime_ns();
  const std::optional<uint64_t> last = app.last_notification_time;
  // Whole seconds, rounded down: 999 ms counts as 0 and is too soon, while 4999 ms counts as 4 and
  // still falls in the identical window, which ends at 5000 ms.
  const uint64_t elapsed_s = last ? (now - *last) / 1'000'000'000 : 0;
  if (last && elapsed_s < kNotificationMinIntervalS) {
    runtime_log(RuntimeLog::notification_rate);
    return;
  }
  std::optional<uint64_t> digest = notification_digest(surface.allocator, title, body);
  if (last && digest && *digest == app.last_notification_digest && elapsed_s <= kNotificationIdenticalWindowS) {
    runtime_log(RuntimeLog::notification_identical);
    return;
  }
  app.last_notification_time = now;
  app.last_notification_digest = digest.value_or(0);
  // Both texts lie NUL-terminated in the message the caller holds.
  Action action(PLINKET_ACTION_DESKTOP_NOTIFICATION);
  action.plain.desktop_notification = {title.data(), body.data()};
  surface_perform_action(surface, action);
}

bool app_perform_command_finished(EmbeddedApp& app, ActionTarget target, const CommandFinishedPayload& payload) {
  Action action(PLINKET_ACTION_COMMAND_FINISHED);
  action.command_finished = payload;
  return runtime_perform_action(app, target, action);
}

Result<std::span<char>> title_report_alloc(const Allocator& allocator, std::string_view title) {
  std::array<uint8_t, 256> buffer;
  terminal::ReplyWriter writer(buffer, &allocator);
  if (auto encoded = terminal::title_report_encode(writer, title); !encoded) return fail(Error::OutOfMemory);
  std::span<char> out = allocator.alloc_array<char>(writer.length);
  if (out.size() != writer.length) return fail(Error::OutOfMemory);
  // The writer may still be using the stack buffer, so the bytes are copied out before it goes
  // away.
  std::memcpy(out.data(), writer.data, writer.length);
  return out;
}

}  // namespace plinket::runtime
