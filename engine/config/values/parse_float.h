// The float grammar of configuration values: std::from_chars behind a front
// end that adds what it lacks ("+", underscores between digits, hexadecimal
// floats after "0x") and reads inf, infinity and nan in any letter case.
#pragma once

#include <string_view>

#include "engine/base/error.h"

namespace plinket::config {

// Untrimmed; Overflow for a number too large or too close to zero for T,
// InvalidCharacter for anything else. Instantiated for float and double; a float reads the nearest
// 32-bit value directly, not through a double.
template <typename T>
Result<T> parse_float(std::string_view text);

}  // namespace plinket::config
