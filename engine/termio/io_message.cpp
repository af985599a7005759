// The messages whose handlers belong to the timers and the termio handlers
// are freed and dropped here until those handlers exist.
#include "engine/termio/io_message.h"

#include <cstdlib>

#include "engine/base/log.h"
#include "engine/terminal/page/page_list_viewport.h"
#include "engine/terminal/screen/screen.h"
#include "engine/terminal/terminal.h"
#include "engine/termio/io_thread.h"

namespace plinket::termio {

namespace {

constexpr std::string_view kVisible = "\x1b[?999;1n";
constexpr std::string_view kHidden = "\x1b[?999;2n";

std::span<const uint8_t> bytes_of(std::string_view text) {
  return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

// Runs `body` with the terminal mutex held.
template <class Body>
auto locked(IoThreadData& data, Body body) {
  FutexMutex* mutex = data.renderer_state->mutex;
  futex_mutex_lock(mutex);
  auto result = body(*data.renderer_state->terminal);
  futex_mutex_unlock(mutex);
  return result;
}

Result<void> visibility_reply(IoThreadData& data, VisibilityReply reply) {
  return locked(data, [&](terminal::Terminal& terminal) -> Result<void> {
    if (!reply.force && !terminal::modes_get(terminal.modes, terminal::Mode::report_visibility)) return {};
    return io_writer_queue_bytes(data.allocator, &data, bytes_of(reply.visible ? kVisible : kHidden), false);
  });
}

void prompt_jump(IoThreadData& data, int64_t delta) {
  locked(data, [&](terminal::Terminal& terminal) {
    terminal::Screen& screen = *terminal.active;
    screen.images.revision += 1;
    terminal::page_list_scroll(screen.pages, {.kind = terminal::ScrollKind::delta_prompts, .delta = delta});
    return 0;
  });
  if (data.termio->renderer_wakeup != nullptr) (void)async_notify(data.termio->renderer_wakeup);
}

Result<void> write_bytes(IoThreadData& data, std::span<const uint8_t> bytes) {
  return io_writer_queue_bytes(data.allocator, &data, bytes, data.io->flags.linefeed);
}

}  // namespace

Result<void> io_message_handle(IoThreadData& data, const TermioMessage& message) {
  switch (message.tag) {
    case TermioMessageTag::visibility_reply:
      return visibility_reply(data, termio_message_payload<VisibilityReply>(message));
    case TermioMessageTag::crash_request:
      log_error(kDefaultScope, "crash request, crashing intentionally");
      std::abort();
    case TermioMessageTag::inspector_attached:
      data.io->flags.inspector = termio_message_payload<bool>(message);
      return {};
    case TermioMessageTag::scroll_viewport: {
      auto request = termio_message_payload<terminal::ScreenScroll>(message);
      return locked(data, [&](terminal::Terminal& terminal) -> Result<void> {
        terminal::viewport_scroll(*terminal.active, request);
        return {};
      });
    }
    case TermioMessageTag::prompt_jump:
      prompt_jump(data, termio_message_payload<int64_t>(message));
      return {};
    case TermioMessageTag::linefeed_mode:
      data.io->flags.linefeed = termio_message_payload<bool>(message);
      return {};
    case TermioMessageTag::write_inline:
      return write_bytes(data, termio_message_inline_bytes(message));
    case TermioMessageTag::write_static: {
      auto bytes = termio_message_payload<StaticBytes>(message);
      return write_bytes(data, {bytes.ptr, bytes.len});
    }
    case TermioMessageTag::write_owned: {
      auto owned = termio_message_payload<OwnedBytes>(message);
      auto written = write_bytes(data, {owned.ptr, owned.len});
      runtime::termio_message_deinit(message);
      return written;
    }
    default:
      runtime::termio_message_deinit(message);
      return {};
  }
}

}  // namespace plinket::termio
