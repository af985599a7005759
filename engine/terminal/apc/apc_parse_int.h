// Integer values of the APC protocols' key=value fields: an optional sign,
// digits of the base (letters of either case), single underscores between
// digits. A minus sign is accepted on an unsigned value only for zero.
#pragma once

#include <cstdint>
#include <string_view>

#include "engine/base/error.h"

namespace plinket::terminal {

// InvalidCharacter for an empty text or a stray character, Overflow past
// `max`.
Result<uint64_t> apc_parse_unsigned(std::string_view text, uint32_t base, uint64_t max);
// InvalidCharacter or Overflow outside [min, max].
Result<int64_t> apc_parse_signed(std::string_view text, uint32_t base, int64_t min, int64_t max);

}  // namespace plinket::terminal
