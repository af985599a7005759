// Variable-font axis settings ("wght=700"), shared with the fonts: the axis
// tag read as a big-endian number and the value.
#pragma once

#include <cstdint>

#include "engine/base/error.h"
#include "engine/config/values/list.h"
#include "engine/config/values/value_text.h"

namespace plinket::config {

struct FontVariation {
  double value = 0;
  uint32_t id = 0;  // tag byte 0 in the most significant byte

  friend bool operator==(FontVariation, FontVariation) = default;
};

// TAG=NUMBER, each side trimmed of blanks; the tag exactly four bytes, the
// number a 64-bit float. Appends one variation. Absent: ValueRequired;
// anything else that fails: InvalidValue.
Result<void> parse_font_variation(List<FontVariation>& list, const Allocator& arena, ValueText text);

}  // namespace plinket::config
