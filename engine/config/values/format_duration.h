// A duration as its text: every unit of the unit table that fits, largest
// first, separated by blanks ("1h 1µs"); zero writes nothing.
#pragma once

#include "engine/base/byte_writer.h"
#include "engine/config/values/duration.h"

namespace plinket::config {

// At most 39 bytes; a stream that fails anyway ends the text there.
void format_duration(Duration duration, ByteWriter& writer);

}  // namespace plinket::config
