// The unsigned integers actions read from their options: decimal, or
// hexadecimal, octal or binary after "0x", "0o" or "0b".
#pragma once

#include <cstdint>
#include <string_view>

#include "engine/base/error.h"

namespace plinket::cli {

// The prefix letter in either case, digits of either case, underscores
// between digits: InvalidCharacter or Overflow.
Result<uint64_t> cli_parse_u64(std::string_view text);

}  // namespace plinket::cli
