// Printing a run of 7-bit bytes (0x20 and up) with exactly the effect of
// printing each byte in turn, faster: cells that hold nothing needing the
// general path are written directly, a chunk up to the margin at a time;
// every other cell, and every mode that changes printing, goes through
// terminal_print.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/base/error.h"

namespace plinket::terminal {

struct Terminal;

// The first failure of terminal_print or of a wrap; the bytes before it
// stay printed, the rest are dropped.
Result<void> terminal_print_ascii_run(Terminal& terminal, const uint8_t* bytes, size_t length);

// The same while the cursor carries a hyperlink; called by the above.
Result<void> terminal_print_ascii_run_hyperlink(Terminal& terminal, const uint8_t* bytes, size_t length);

}  // namespace plinket::terminal
