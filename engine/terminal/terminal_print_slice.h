// Printing a run of codepoints, with exactly the result of printing each
// one in order.
#pragma once

#include <cstdint>
#include <span>

#include "engine/base/error.h"

namespace plinket::terminal {

struct Terminal;

// Stops at the first error; the codepoints before it stay printed.
Result<void> terminal_print_slice(Terminal& terminal, std::span<const uint32_t> codepoints);

}  // namespace plinket::terminal
