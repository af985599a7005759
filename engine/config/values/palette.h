// The configured 256-colour palette, with the entries a value set.
#pragma once

#include <array>
#include <bitset>

#include "engine/base/error.h"
#include "engine/config/color.h"
#include "engine/config/values/value_text.h"

namespace plinket::config {

// Bit i of `mask` is set once a value set entry i.
struct Palette {
  std::array<Rgb, 256> colors{};
  std::bitset<256> mask;
};

// INDEX=COLOUR, the index trimmed of blanks and read in any base. Absent:
// ValueRequired; an index above 255: Overflow; anything else: InvalidValue.
Result<void> parse_palette_entry(Palette& palette, ValueText text);

}  // namespace plinket::config
