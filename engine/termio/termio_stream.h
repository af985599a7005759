// The program's output applied to the terminal: one chunk at a time from
// the io-reader, through the termio stream handler. Replies are queued to
// the io thread, which is woken once at the end of a chunk that queued any.
#pragma once

#include <cstdint>
#include <span>

namespace plinket::terminal {
struct Terminal;
}

namespace plinket::termio {

struct Termio;

// At most one cursor-blink reset per this many milliseconds.
inline constexpr uint64_t kCursorBlinkResetMs = 500;

// The largest OSC payload the stream keeps.
inline constexpr uint64_t kOscCaptureMaxBytes = 8u << 20;

// Points the stream's handler at the terminal and at the termio's routes.
void termio_stream_init(Termio& termio, terminal::Terminal* terminal);
void termio_stream_deinit(Termio& termio);

// The caller holds the terminal mutex. Wakes the renderer first, sends a
// cursor-blink reset at most every 500 ms, records each byte while an
// inspector is attached, and wakes the io thread once when replies were
// queued.
void termio_stream_next_slice(Termio& termio, std::span<const uint8_t> bytes);

// The end-of-input step: incomplete input is kept for the next call.
void termio_stream_keep_utf8_tail(Termio& termio, std::span<const uint8_t> bytes);

}  // namespace plinket::termio
