// Printing a run of codepoints, with exactly the result of printing each
// one in order with terminal_print. Runs of text that need no per-cell
// bookkeeping are written a row segment at a time; everything else takes
// print's own path.
#pragma once

#include <cstdint>
#include <span>

#include "engine/base/error.h"

namespace plinket::terminal {

struct Terminal;

// Stops at the first error; the codepoints before it stay printed.
Result<void> terminal_print_slice(Terminal& terminal, std::span<const uint32_t> codepoints);

// The same, for a cursor with a hyperlink (terminal_print_slice picks it):
// every cell written takes the hyperlink.
Result<void> terminal_print_slice_hyperlink(Terminal& terminal, std::span<const uint32_t> codepoints);

}  // namespace plinket::terminal
