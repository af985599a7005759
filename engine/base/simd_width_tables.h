// The range tables of the vectorised codepoint width, generated from the
// Unicode data (simd_width_tables.inc, by engine/terminal/gen/unicode_gen).
#pragma once

#include <cstdint>

namespace plinket::width_tables {

// Eight (four) ranges tested by one vector compare; unused lanes have a
// lower bound above their upper one.
struct alignas(16) Ranges16 {
  uint16_t lo[8];
  uint16_t hi[8];
};

struct alignas(16) Ranges32 {
  uint32_t lo[4];
  uint32_t hi[4];
};

#include "engine/base/simd_width_tables.inc"

}  // namespace plinket::width_tables
