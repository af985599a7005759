#include "engine/termio/termio_history_feed.h"

#include <algorithm>

#include "engine/runtime/surface_history.h"
#include "engine/terminal/terminal.h"
#include "engine/termio/termio.h"
#include "engine/termio/termio_stream.h"

namespace plinket::termio {

bool termio_feed_history(Termio& termio, std::span<const uint8_t> bytes) {
  terminal::Terminal& terminal = *termio.stream.handler.terminal;
  if (!runtime::history_feed_accepts(terminal)) return false;
  // Saved output, not the program's: no cursor-blink reset, nothing for an
  // inspector to record.
  for (size_t at = 0; at < bytes.size(); at += kHistoryFeedPiece) {
    terminal::stream_next_slice(termio.stream, bytes.subspan(at, std::min(kHistoryFeedPiece, bytes.size() - at)));
  }
  termio_stream_keep_utf8_tail(termio, bytes);
  // The screen fed is the primary; a reset in the bytes may have remade it.
  runtime::history_feed_clean(*terminal.screens.primary);
  if (termio.renderer_wakeup != nullptr) (void)async_notify(termio.renderer_wakeup);
  TermioStreamHandler& handler = termio.stream.handler;
  if (handler.termio_messaged) {
    handler.termio_messaged = false;
    runtime::termio_notify_writer(termio.io.wakeup);
  }
  return true;
}

}  // namespace plinket::termio
