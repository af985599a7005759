// Where log statements go: standard error, the system log ("macos"), both
// or neither, and how PLINKET_LOG's value chooses them.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace plinket {

// Bit set: bit 0 stderr, bit 1 the system log ("macos").
struct LogDestinations {
  static constexpr uint8_t kStderr = 1;
  static constexpr uint8_t kMacos = 2;
  uint8_t bits = kMacos;

  bool has_stderr() const { return (bits & kStderr) != 0; }
  bool has_macos() const { return (bits & kMacos) != 0; }
  friend bool operator==(LogDestinations, LogDestinations) = default;
};

// PLINKET_LOG's value (absent: nullopt) applied to the default destinations.
LogDestinations log_destinations_parse(std::optional<std::string_view> value,
                                       LogDestinations current);

}  // namespace plinket
