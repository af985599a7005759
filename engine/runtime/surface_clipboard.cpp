/*
 * Passes a program's clipboard request on to the host, or answers the program itself with a single
 * status. The first path packs the request into one payload word and translates the host's result;
 * the second builds the reply in a local buffer and queues it as a write.
 */
#include "engine/runtime/surface_clipboard.h"

#include <array>

#include "engine/runtime/clipboard/surface_start_clipboard_request.h"
#include "engine/runtime/surface.h"
#include "engine/runtime/surface_mailbox.h"
#include "engine/terminal/reply_writer.h"

namespace plinket::runtime {

Result<ClipboardRequestOutcome> clipboard_request_start(Surface& surface, const ClipboardRequestStart& request) {
  // The payload is the clipboard number, or the address of a kitty record when there is one; if
  // both records were set, the write record would win.
  uintptr_t payload = request.clipboard;
  if (request.kitty_read != nullptr) payload = reinterpret_cast<uintptr_t>(request.kitty_read);
  if (request.kitty_write != nullptr) payload = reinterpret_cast<uintptr_t>(request.kitty_write);
  // The mask keeps the two low bits, so the enum value stays within 0 to 3.
  auto started = surface_start_clipboard_request(surface, static_cast<plinket_clipboard_e>(request.clipboard & 3),
                                                 ClipboardHostRequest{.payload = payload, .kind = request.kind});
  if (!started) return fail(started.error());
  // A successful call with another result than started counts as refused, which leaves the record
  // with the caller; completed is not returned from here.
  return *started == PLINKET_CLIPBOARD_READ_STARTED ? ClipboardRequestOutcome::pending
                                                    : ClipboardRequestOutcome::refused;
}

Result<void> kitty_clipboard_reply(Surface& surface, std::string_view id, std::string_view pw,
                                   terminal::KittyClipboardRequestType type, terminal::KittyClipboardStatus status,
                                   bool primary, bool bel) {
  std::array<uint8_t, 256> buffer;
  terminal::ReplyWriter writer(buffer, &surface.allocator);
  terminal::KittyClipboardReply reply;
  reply.id = id;
  reply.pw = pw;
  reply.type = type;
  reply.status = status;
  reply.loc_primary = primary;
  reply.bel = bel;
  // A reply that cannot be written returns its error before anything is queued.
  if (auto written = terminal::kitty_clipboard_write_reply(reply, writer); !written) return written;
  return surface_queue_write(surface, std::string_view(reinterpret_cast<const char*>(writer.data), writer.length),
                             SurfaceLock::unlocked);
}

}  // namespace plinket::runtime
