// Control-sequence writers of the terminal UI toolkit that other engine
// parts share: here the absolute cursor position (CUP).
#pragma once

#include <cstdint>

#include "engine/base/byte_writer.h"

namespace plinket::tui {

// ESC "[" row ";" column "H", both 1-based and in decimal.
Result<void> write_cursor_position(ByteWriter& writer, uint16_t row, uint16_t column);

}  // namespace plinket::tui
