/*
 * Prints through the handler's terminal: a single codepoint goes straight to terminal_print, while
 * a repeat fills a stack buffer with copies of previous_char and passes it on in slices.
 */
#include "engine/terminal/stream_terminal_print.h"

#include <algorithm>
#include <array>

#include "engine/terminal/stream_terminal_handler.h"
#include "engine/terminal/terminal.h"
#include "engine/terminal/terminal_print.h"
#include "engine/terminal/terminal_print_slice.h"

namespace plinket::terminal {
namespace {

constexpr size_t kRepeatChunk = 4096;

}  // namespace

void stream_terminal_print(StreamTerminalHandler& handler, uint32_t codepoint) {
  if (Result<void> printed = terminal_print(*handler.terminal, codepoint); !printed) {
    log_stream_terminal_action_error(handler, StreamActionTag::print, printed.error());
  }
}

void stream_terminal_print_repeat(StreamTerminalHandler& handler, uint16_t count) {
  Terminal& terminal = *handler.terminal;
  if (!terminal.previous_char) return;
  // A count of 0 prints once, just as 1 does.
  size_t left = std::max<uint16_t>(count, 1);
  std::array<uint32_t, kRepeatChunk> codepoints;
  // One fill serves the whole loop, since no later slice is longer than the first: 10000 goes out
  // as 4096, 4096 and 1808.
  std::fill_n(codepoints.begin(), std::min(left, kRepeatChunk), *terminal.previous_char);
  while (left > 0) {
    const size_t n = std::min(left, kRepeatChunk);
    if (Result<void> printed = terminal_print_slice(terminal, std::span<const uint32_t>(codepoints.data(), n));
        !printed) {
      return log_stream_terminal_action_error(handler, StreamActionTag::print_repeat, printed.error());
    }
    left -= n;
  }
}

}  // namespace plinket::terminal
