// `window-padding-x` and `window-padding-y`: the padding of the two sides
// of one axis, in points.
#pragma once

#include <cstdint>

#include "engine/base/error.h"
#include "engine/config/values/value_text.h"

namespace plinket::config {

struct PaddingPair {
  uint32_t start = 0;
  uint32_t end = 0;

  friend bool operator==(PaddingPair, PaddingPair) = default;
};

// "N" for both sides or "START,END", each a base-10 unsigned 32-bit number
// trimmed of blanks. Absent: ValueRequired; anything else: InvalidValue.
Result<PaddingPair> parse_padding_pair(ValueText text);

}  // namespace plinket::config
