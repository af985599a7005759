/*
 * Packs replies into messages, queues them for the io thread and signals the renderer.
 * surface_queue_write passes its message through surface_queue_io, where the read-only check sits.
 */
#include "engine/runtime/surface_mailbox.h"

#include <cstring>

namespace plinket::runtime {

bool termio_message_is_write(const termio::TermioMessage& message) {
  using termio::TermioMessageTag;
  return message.tag == TermioMessageTag::write_inline || message.tag == TermioMessageTag::write_static ||
         message.tag == TermioMessageTag::write_owned;
}

void surface_queue_io(Surface& surface, const termio::TermioMessage& message, SurfaceLock lock) {
  if (surface.readonly && termio_message_is_write(message)) {
    // The message was already handed over, so a dropped one is released here; the copy inside an
    // owned write would leak otherwise.
    termio_message_deinit(message);
    return;
  }
  termio_queue_write(surface.io, message, lock == SurfaceLock::locked ? &surface.mutex : nullptr);
  // Notified after queueing, so the woken thread finds the message.
  termio_notify_writer(surface.io.wakeup);
}

Result<void> surface_queue_write(Surface& surface, std::string_view bytes, SurfaceLock lock) {
  auto span = std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  // A text of exactly the inline capacity stays inline; one byte more is copied.
  if (bytes.size() <= termio::kWriteInlineCapacity) {
    surface_queue_io(surface, termio::termio_message_write_inline(span), lock);
    return {};
  }
  auto* copy = static_cast<uint8_t*>(surface.allocator.alloc(bytes.size(), 1));
  if (copy == nullptr) return fail(Error::OutOfMemory);
  std::memcpy(copy, bytes.data(), bytes.size());
  // The allocator travels with the copy, so that it can be freed later.
  termio::OwnedBytes owned{surface.allocator, copy, bytes.size()};
  surface_queue_io(surface, termio::termio_message(termio::TermioMessageTag::write_owned, owned), lock);
  return {};
}

void surface_wake_renderer(Surface& surface) {
  if (surface.renderer_wakeup != nullptr) (void)async_notify(surface.renderer_wakeup);
}

}  // namespace plinket::runtime
