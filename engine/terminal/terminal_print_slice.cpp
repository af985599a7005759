#include "engine/terminal/terminal_print_slice.h"

#include "engine/terminal/terminal_print.h"

namespace plinket::terminal {

Result<void> terminal_print_slice(Terminal& terminal, std::span<const uint32_t> codepoints) {
  for (uint32_t codepoint : codepoints) {
    if (Result<void> printed = terminal_print(terminal, codepoint); !printed) return printed;
  }
  return {};
}

}  // namespace plinket::terminal
