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
  for (size_t at = 0; at < bytes.size(); at += kHistoryFeedPiece) {
    termio_stream_next_slice(termio, bytes.subspan(at, std::min(kHistoryFeedPiece, bytes.size() - at)));
  }
  termio_stream_keep_utf8_tail(termio, bytes);
  // The screen fed is the primary; a reset in the bytes may have remade it.
  runtime::history_feed_clean(*terminal.screens.primary);
  if (termio.renderer_wakeup != nullptr) (void)async_notify(termio.renderer_wakeup);
  return true;
}

}  // namespace plinket::termio
