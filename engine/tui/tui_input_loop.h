// The input reader: the body of a TuiLoop's reader thread. It reads the
// terminal, splits the bytes into events with the input parser, acts on the
// answers to capability queries itself, turns pixel mouse reports into
// cells and pushes everything else the application takes into the queue.
// When input ends it closes the queue with the reason.
#pragma once

#include <cstdint>

#include "engine/base/error.h"
#include "engine/tui/tui_loop.h"

namespace plinket::tui {

// Returns when input has ended, the queue closed.
void tui_input_loop(TuiLoop& loop);

// The resize-signal callback (context: the TuiLoop): a window-size event
// unless sizes arrive in band; dropped when the queue is full or closed.
void tui_winsize_callback(void* loop);

// Nothing to try again after the delay, or the error to give up with.
// Retries InputOutput, SystemResources and WouldBlock up to eight times,
// after 10 ms doubling to at most 250 ms; a cancellation ends the wait.
Result<void> tui_read_retry(uint8_t& retry_count, TuiLoop& loop, Error error);

}  // namespace plinket::tui
