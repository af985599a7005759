// Integer values of benchmark options: decimal, or 0x/0o/0b with digits of
// that base, "_" between digits, and a sign that may only be minus on zero.
#pragma once

#include <cstdint>
#include <string_view>

#include "engine/base/error.h"

namespace plinket::bench {

// InvalidValue for malformed text or a value above `max`.
Result<uint64_t> bench_parse_integer(std::string_view text, uint64_t max);

}  // namespace plinket::bench
