/*
 * Builds the replies that end a clipboard request. The OSC 52 answer is written into one block,
 * whose ownership passes to the io side with the queued message; the kitty answer is left to the
 * shared reply function.
 */
#include "engine/runtime/clipboard/surface_clipboard_reply.h"

#include "engine/runtime/surface.h"
#include "engine/runtime/surface_clipboard.h"
#include "engine/runtime/surface_derived_config.h"
#include "engine/runtime/surface_mailbox.h"
#include "engine/terminal/osc/stream_terminal_clipboard.h"
#include "engine/terminal/reply_writer.h"

namespace plinket::runtime {

Result<void> surface_osc52_read_reply(Surface& surface, std::span<const uint8_t> data, terminal::ClipboardKind kind,
                                      bool confirmed) {
  if (surface_config(surface).clipboard_read == ClipboardAccess::ask && !confirmed)
    return fail(Error::UnauthorizedPaste);
  // Prefix and terminator are 9 bytes around the base64.
  const size_t size = 4 * ((data.size() + 2) / 3) + 9;
  // One byte of data gives 4 + 9 = 13 bytes, and no data gives 9, so the size is never zero.
  auto* bytes = static_cast<uint8_t*>(surface.allocator.alloc(size, 1));
  if (bytes == nullptr) return fail(Error::OutOfMemory);
  // The writer gets the block and no allocator, so it has to make do with exactly this room.
  terminal::ReplyWriter writer(std::span(bytes, size));
  Result<void> written = terminal::osc52_write_reply_prefix(writer, kind);
  if (written) written = terminal::reply_write_base64(writer, data);
  if (written) written = terminal::reply_write(writer, "\x1b\\");
  if (!written) {
    // Until the message is queued the block belongs to this function, so a failed write frees it
    // here.
    surface.allocator.free(bytes, size, 1);
    return fail(Error::NoSpaceLeft);
  }
  termio::OwnedBytes owned{surface.allocator, bytes, writer.length};
  // The writer's length is the allocation's size, so the receiver frees
  // exactly what was allocated.
  surface_queue_io(surface, termio::termio_message(termio::TermioMessageTag::write_owned, owned),
                   SurfaceLock::unlocked);
  return {};
}

Result<void> surface_kitty_clipboard_status_reply(Surface& surface, terminal::KittyClipboardRequestType type,
                                                  std::string_view id, bool primary,
                                                  terminal::KittyClipboardStatus status, bool bel) {
  return kitty_clipboard_reply(surface, id, {}, type, status, primary, bel);
}

}  // namespace plinket::runtime
