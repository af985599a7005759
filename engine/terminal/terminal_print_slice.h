// Printing a run of codepoints, with exactly the result of printing each
// one in order with terminal_print. Runs of text that need no per-cell
// bookkeeping are written a row segment at a time; everything else takes
// print's own path.
#pragma once

#include <cstddef>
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

// Ideographs in UTF-8 from the first of `bytes` on, printed as the slice
// of their codepoints would print them, as far as a run takes them without
// decoding them first: the bytes taken (0 where no run starts). A failed
// soft wrap is left in `result`, with the bytes before it taken.
size_t terminal_print_ideograph_bytes(Terminal& terminal, std::span<const uint8_t> bytes, Result<void>& result);

}  // namespace plinket::terminal
