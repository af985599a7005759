// The shortest decimal form of a 32-bit or 64-bit float (digits for its own
// width), never in exponent notation:
// the fewest digits that read back to the same value, laid out as plain
// digits with a point only where needed (14.5, 1, 0.25, and 1e20 as a 1
// and twenty zeros). Keybinding actions and configuration output write
// their numbers this way, so that reading the text back gives the value.
#pragma once

#include "engine/base/byte_writer.h"
#include "engine/base/error.h"

namespace plinket {

// "-" first whenever the sign bit is set; infinity "inf", NaN "nan".
Result<void> float_decimal_write(ByteWriter& writer, float value);
Result<void> float_decimal_write(ByteWriter& writer, double value);

}  // namespace plinket
