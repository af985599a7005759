#include "engine/runtime/surface_clipboard.h"

#include <array>

#include "engine/runtime/surface.h"
#include "engine/runtime/surface_mailbox.h"
#include "engine/terminal/reply_writer.h"

namespace plinket::runtime {

Result<ClipboardRequestOutcome> clipboard_request_start(Surface&, const ClipboardRequestStart&) {
  return ClipboardRequestOutcome::refused;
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
  if (auto written = terminal::kitty_clipboard_write_reply(reply, writer); !written) return written;
  return surface_queue_write(surface, std::string_view(reinterpret_cast<const char*>(writer.data), writer.length),
                             SurfaceLock::unlocked);
}

}  // namespace plinket::runtime
