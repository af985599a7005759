// A configured length of time in nanoseconds, and the table of unit names
// that the duration parser reads and the duration writer prints.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace plinket::config {

struct Duration {
  uint64_t nanoseconds = 0;

  friend bool operator==(Duration, Duration) = default;
};

struct DurationUnit {
  std::string_view name;
  uint64_t nanoseconds;
};

// Largest first; "µs" is the micro sign U+00B5 (C2 B5) and "s".
inline constexpr std::array<DurationUnit, 10> kDurationUnits = {{
    {"y", 365 * 86'400'000'000'000ull},
    {"w", 7 * 86'400'000'000'000ull},
    {"d", 86'400'000'000'000ull},
    {"h", 3'600'000'000'000ull},
    {"m", 60'000'000'000ull},
    {"s", 1'000'000'000ull},
    {"ms", 1'000'000ull},
    {"\xC2\xB5s", 1'000ull},
    {"us", 1'000ull},
    {"ns", 1ull},
}};

}  // namespace plinket::config
