#include "engine/termio/termio_stream.h"

#include <time.h>

#include "engine/runtime/inspector.h"
#include "engine/terminal/screen/screen.h"
#include "engine/termio/termio.h"

namespace plinket::termio {

namespace {

// Dropped when the renderer's mailbox is full; the time stays recorded.
void reset_cursor_blink(Termio& termio) {
  uint64_t now = termio.now_ms();
  if (termio.last_cursor_blink_ms && now - *termio.last_cursor_blink_ms <= kCursorBlinkResetMs) return;
  termio.last_cursor_blink_ms = now;
  if (termio.renderer_mailbox == nullptr) return;
  runtime::RendererMessage message;
  message.tag = runtime::RendererMessageTag::reset_cursor_blink;
  runtime::renderer_mailbox_push(termio.renderer_mailbox, message, kPushInstant);
}

void record_and_apply(Termio& termio, runtime::Inspector& inspector, std::span<const uint8_t> bytes) {
  terminal::Terminal& terminal = *termio.stream.handler.terminal;
  for (size_t i = 0; i < bytes.size(); ++i) {
    inspector_record_vt_action(inspector, terminal, bytes[i]);
    terminal::stream_next_byte(termio.stream, bytes[i]);
    termio_stream_keep_utf8_tail(termio, bytes.subspan(i, 1));
  }
}

}  // namespace

uint64_t termio_monotonic_ms() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return uint64_t(now.tv_sec) * 1000 + uint64_t(now.tv_nsec) / 1'000'000;
}

void termio_stream_init(Termio& termio, terminal::Terminal* terminal) {
  TermioStreamHandler& handler = termio.stream.handler;
  termio_stream_handler_init(handler, terminal);
  handler.alloc = termio.allocator;
  handler.size = &termio.size;
  handler.termio_mailbox = &termio.io;
  handler.surface_mailbox = &termio.app;
  handler.renderer_state = termio.renderer_state;
  handler.renderer_wakeup = termio.renderer_wakeup;
  handler.pty_master = termio.exec.pty ? termio.exec.pty->master : -1;
  // Colour, clipboard and status OSCs keep their payload on the heap.
  termio.stream.parser.osc_parser.alloc = termio.allocator;
  termio.stream.parser.osc_parser.capture_max_bytes = kOscCaptureMaxBytes;
}

void termio_stream_deinit(Termio& termio) {
  terminal::stream_deinit(termio.stream);
  termio_stream_handler_deinit(termio.stream.handler);
}

void termio_stream_keep_utf8_tail(Termio& termio, std::span<const uint8_t> bytes) {
  TermioStream& stream = termio.stream;
  if (!stream.tail_enabled) return;
  terminal::stream_keep_tail(stream.tail, stream.parser.state == terminal::ParserState::ground,
                             stream.utf8_state != terminal::kUtf8Accept, bytes);
}

void termio_stream_next_slice(Termio& termio, std::span<const uint8_t> bytes) {
  // The blink's reset first: the render step the wake-up brings shows the
  // output and the cursor together, in one frame.
  reset_cursor_blink(termio);
  if (termio.renderer_wakeup != nullptr) (void)async_notify(termio.renderer_wakeup);
  runtime::Inspector* inspector = termio.renderer_state->inspector;
  if (inspector != nullptr) {
    record_and_apply(termio, *inspector, bytes);
  } else {
    terminal::stream_next_slice(termio.stream, bytes);
  }
  TermioStreamHandler& handler = termio.stream.handler;
  // Output past the scrollback's limit takes the oldest rows, and with them
  // a selection made there.
  terminal::screen_drop_lost_selection(*handler.terminal->active);
  if (!handler.termio_messaged) return;
  handler.termio_messaged = false;
  runtime::termio_notify_writer(termio.io.wakeup);
}

}  // namespace plinket::termio
