// Limits: a count, or the word "unlimited" for the all-ones value.
#pragma once

#include <cstdint>

#include "engine/base/error.h"
#include "engine/config/values/value_text.h"

namespace plinket::config {

inline constexpr uint64_t kUnlimited = UINT64_MAX;

// Absent: ValueRequired; anything but "unlimited" or an auto-base unsigned
// 64-bit integer: InvalidValue.
Result<uint64_t> parse_limit(ValueText text);

}  // namespace plinket::config
