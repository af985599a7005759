// The program's output applied to the terminal. Until the termio handler
// takes its place, the stream is the terminal's own handler, whose replies
// are queued to the io thread as write messages.
#pragma once

#include <cstdint>
#include <span>

namespace plinket::terminal {
struct Terminal;
}

namespace plinket::termio {

struct Termio;

// Points the stream at the terminal and its replies at the io mailbox.
void termio_stream_init(Termio& termio, terminal::Terminal* terminal);

// The caller holds the terminal mutex. Wakes the io thread once when the
// bytes queued replies.
void termio_stream_next_slice(Termio& termio, std::span<const uint8_t> bytes);

}  // namespace plinket::termio
