/*
 * Announces a paste to the program in place of its text. The entry point takes the terminal mutex
 * and checks the mode; the announcement then draws a password, records it as a grant and queues a
 * reply that carries it. The grant comes first, so the program cannot present a password that is
 * not yet known.
 */
#include "engine/runtime/clipboard/kitty_paste_event.h"

#include <sys/random.h>

#include <algorithm>

#include "engine/runtime/surface.h"
#include "engine/runtime/surface_mailbox.h"
#include "engine/terminal/kitty/kitty_clipboard.h"
#include "engine/terminal/screen/modes.h"
#include "engine/terminal/terminal.h"

namespace plinket::runtime {

namespace {

// The limit below is 4 * 57 and holds only for an alphabet of this size.
static_assert(kPastePasswordAlphabet.size() == 57);

// The largest multiple of 57 that fits a byte.
constexpr unsigned kUnbiasedLimit = 228;

std::span<const uint8_t> bytes_of(std::string_view text) {
  return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

// The grants live with the io thread's stream handler, under the terminal
// mutex; a surface without an io side (in tests) has none to record.
terminal::KittyClipboardGrantList* paste_grants(Surface& surface, Allocator& allocator) {
  if (surface.paste_grants == nullptr) return nullptr;
  allocator = surface.paste_grant_allocator;
  return surface.paste_grants;
}

Result<void> announce(Surface& surface, terminal::ClipboardKind clipboard,
                      std::span<const std::string_view> available) {
  // Drawn before anything is recorded, so a failing random source leaves no grant behind.
  auto password = kitty_paste_password();
  if (!password) return fail(password.error());
  const std::string_view pw(password->data(), password->size());
  Allocator grant_allocator;
  terminal::KittyClipboardGrantList* grants = paste_grants(surface, grant_allocator);
  // Without a grant list the announcement is still sent.
  if (grants != nullptr) {
    if (auto recorded = terminal::kitty_clipboard_record_grant(*grants, grant_allocator, bytes_of(pw), false, true);
        !recorded)
      return recorded;
  }
  std::array<uint8_t, 512> buffer;
  terminal::ReplyWriter writer(buffer, &surface.allocator);
  const terminal::KittyClipboardReadAnswer answer{.pw = pw,
                                                  .available_types = available,
                                                  .loc_primary = clipboard == terminal::ClipboardKind::selection,
                                                  .list_types = true};
  if (auto written = terminal::kitty_clipboard_write_data_reply(answer, writer); !written) {
    // The reply was not sent and the program will never learn this password, so its grant is
    // withdrawn.
    if (grants != nullptr) terminal::kitty_clipboard_consume_grant(*grants, grant_allocator, bytes_of(pw));
    return written;
  }
  return surface_queue_write(surface, {reinterpret_cast<const char*>(writer.data), writer.length},
                             SurfaceLock::locked);
}

}  // namespace

Result<std::array<char, kPastePasswordLength>> kitty_paste_password() {
  std::array<char, kPastePasswordLength> password;
  size_t chosen = 0;
  while (chosen < password.size()) {
    // Twice the 22 bytes needed: about 39 of 44 pass the limit on average, so one round is nearly
    // always enough.
    std::array<uint8_t, 44> random;
    if (getrandom(random.data(), random.size(), 0) != static_cast<ssize_t>(random.size()))
      return fail(Error::SystemResources);
    for (uint8_t byte : random) {
      // Below 228 each character has four byte values. Bytes 228 to 255 would give the first 28
      // characters a fifth, since 228 % 57 is 0 again.
      if (byte >= kUnbiasedLimit) continue;
      password[chosen++] = kPastePasswordAlphabet[byte % kPastePasswordAlphabet.size()];
      // The rest of the batch is dropped; another character would land past the array's end.
      if (chosen == password.size()) break;
    }
  }
  return password;
}

Result<void> surface_kitty_paste_event(Surface& surface, terminal::ClipboardKind clipboard,
                                       std::span<const std::string_view> available) {
  if (surface.readonly) return {};
  // `first` must not be asked for more than the span holds, hence the minimum.
  available = available.first(std::min(available.size(), kPasteEventMaxTypes));
  futex_mutex_lock(&surface.mutex);
  Result<void> result;
  // Read under the mutex, which stays held until the reply is queued, so the mode cannot change in
  // between.
  if (terminal::modes_get(surface.terminal->modes, terminal::Mode::kitty_paste_events))
    result = announce(surface, clipboard, available);
  futex_mutex_unlock(&surface.mutex);
  return result;
}

}  // namespace plinket::runtime
