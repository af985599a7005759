// The integer grammar of numeric configuration values: an optional sign, a
// base prefix (0x, 0o, 0b in either case) and underscores between digits,
// which std::from_chars alone does not take.
#pragma once

#include <cstdint>
#include <string_view>

#include "engine/base/error.h"

namespace plinket::config {

// `base` 0 reads the prefix; 2 to 36 fixes the base and takes no prefix.
// An unsigned type takes "-" only before digits that are all zero. The
// text is not trimmed. Errors: InvalidCharacter (empty text, a character
// that is no digit of the base, a misplaced underscore), Overflow.
// Instantiated for the signed and unsigned types of 8 to 64 bits.
template <typename T>
Result<T> parse_int(std::string_view text, unsigned base = 0);

}  // namespace plinket::config
