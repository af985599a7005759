// Full Unicode case folding of one codepoint, from generated static tables
// (codepoint_case_fold_tables.inc): triggers compare unicode keys by it, so
// "A" binds like "a" and the sharp s like "ss".
#pragma once

#include <array>
#include <cstdint>

namespace plinket::input {

// Up to three codepoints; unused places are 0. A codepoint without a
// mapping (or outside the codepoint range) folds to itself.
std::array<uint32_t, 3> codepoint_case_fold(uint32_t codepoint);

}  // namespace plinket::input
