// Full Unicode case folding of one codepoint, from generated static tables
// (codepoint_case_fold_tables.inc): triggers compare unicode keys by it, so
// "A" binds like "a" and the sharp s like "ss".
#pragma once

#include <array>
#include <cstdint>

namespace plinket::input {

// The table lookup for codepoints from U+0080 on.
std::array<uint32_t, 3> codepoint_case_fold_table(uint32_t codepoint);

// Up to three codepoints; unused places are 0. A codepoint without a
// mapping (or outside the codepoint range) folds to itself. ASCII, the
// common key, stays inline: every key event's lookup folds.
inline std::array<uint32_t, 3> codepoint_case_fold(uint32_t codepoint) {
  if (codepoint < 0x80) return {codepoint >= 'A' && codepoint <= 'Z' ? codepoint + 0x20 : codepoint, 0, 0};
  return codepoint_case_fold_table(codepoint);
}

}  // namespace plinket::input
