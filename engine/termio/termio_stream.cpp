#include "engine/termio/termio_stream.h"

#include <cstring>

#include "engine/base/log.h"
#include "engine/termio/termio.h"

namespace plinket::termio {

namespace {

thread_local bool t_replies_queued = false;

void queue_reply(terminal::StreamTerminalHandler& handler, std::span<const uint8_t> bytes) {
  auto* termio = static_cast<Termio*>(handler.callbacks.userdata);
  TermioMessage message;
  if (bytes.size() <= kWriteInlineCapacity) {
    message = termio_message_write_inline(bytes);
  } else {
    auto* copy = static_cast<uint8_t*>(termio->allocator.alloc(bytes.size(), 1));
    if (copy == nullptr) {
      log_warn("io_handler", "error queueing reply err={}", Error::OutOfMemory);
      return;
    }
    std::memcpy(copy, bytes.data(), bytes.size());
    message = termio_message(TermioMessageTag::write_owned, OwnedBytes{termio->allocator, copy, bytes.size()});
  }
  runtime::termio_queue_write(termio->io, message, termio->renderer_state->mutex);
  t_replies_queued = true;
}

}  // namespace

void termio_stream_init(Termio& termio, terminal::Terminal* terminal) {
  termio.stream.handler.terminal = terminal;
  termio.stream.handler.callbacks.userdata = &termio;
  termio.stream.handler.callbacks.write = queue_reply;
}

void termio_stream_next_slice(Termio& termio, std::span<const uint8_t> bytes) {
  t_replies_queued = false;
  terminal::stream_next_slice(termio.stream, bytes);
  if (t_replies_queued) runtime::termio_notify_writer(termio.io.wakeup);
  t_replies_queued = false;
}

}  // namespace plinket::termio
