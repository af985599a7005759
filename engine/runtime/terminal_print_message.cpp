/*
 * Decodes a message byte by byte and prints each finished code point on the terminal, stopping at
 * the first print or index error.
 */
#include "engine/runtime/terminal_print_message.h"

#include "engine/terminal/terminal.h"
#include "engine/terminal/terminal_cursor_motion.h"
#include "engine/terminal/terminal_index.h"
#include "engine/terminal/terminal_print.h"
#include "engine/terminal/utf8_decoder.h"

namespace plinket::runtime {

Result<void> terminal_print_message(terminal::Terminal& terminal, std::string_view text) {
  uint8_t state = terminal::kUtf8Accept;
  uint32_t codepoint = 0;
  for (char c : text) {
    state = terminal::utf8_decode_step(state, codepoint, static_cast<uint8_t>(c));
    // The decoder goes back to its accepting state, so the bytes after an invalid one decode
    // afresh.
    if (state == terminal::kUtf8Reject) {
      state = terminal::kUtf8Accept;
      codepoint = 0xFFFD;
    } else if (state != terminal::kUtf8Accept) {
      // In the middle of a sequence: nothing to print yet.
      continue;
    }
    if (codepoint == '\n') {
      // Index alone keeps the column, so the carriage return is what starts the next line at the
      // left.
      terminal::terminal_carriage_return(terminal);
      if (auto moved = terminal::terminal_index(terminal); !moved) return moved;
    } else if (auto printed = terminal::terminal_print(terminal, codepoint); !printed) {
      return printed;
    }
  }
  return {};
}

}  // namespace plinket::runtime
