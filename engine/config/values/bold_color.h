// The colour of bold text: a colour, or "bright" for the bright version of
// the text's palette colour.
#pragma once

#include <cstdint>

#include "engine/base/error.h"
#include "engine/config/color.h"
#include "engine/config/values/value_text.h"

namespace plinket::config {

enum class BoldColorKind : uint8_t {
  color = 0,
  bright = 1,
};

// `rgb` only for the colour kind.
struct BoldColor {
  BoldColorKind kind = BoldColorKind::color;
  Rgb rgb;

  friend bool operator==(BoldColor, BoldColor) = default;
};

// Absent: ValueRequired; neither "bright" nor a colour: InvalidValue.
Result<BoldColor> parse_bold_color(ValueText text);

}  // namespace plinket::config
