// Kept history fed into a terminal nothing has written to yet: the bytes go
// through the termio stream in read-sized pieces, as program output does
// (parser and decoder state carry over, replies are queued to the writer),
// and the rows are cleaned of background-only cells after. The caller
// holds the terminal mutex.
#pragma once

#include <cstdint>
#include <span>

namespace plinket::termio {

struct Termio;

inline constexpr size_t kHistoryFeedPiece = 4096;

// False, feeding nothing, when the terminal refuses history (the alternate
// screen is active, the cursor has moved, there is scrollback, or the first
// cell holds text).
bool termio_feed_history(Termio& termio, std::span<const uint8_t> bytes);

}  // namespace plinket::termio
