// The scrollback limit as the user types it: decimal megabytes (1 MB is
// 1,000,000 bytes) in the locale's own decimal mark and any script's
// digits, turned into the exact byte count the engine holds, and back.
#pragma once

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

namespace orvane {

struct ScrollbackMegabytes {
  static constexpr int64_t maximumBytes = 1'000'000'000'000;
  static constexpr int64_t bytesPerMegabyte = 1'000'000;

  enum class Failure { invalid, precision };
  static std::string_view message(Failure failure);

  // `locale` is an ICU locale name; empty means the user's. The result is
  // plain decimal digits.
  static std::expected<std::string, Failure> bytes(std::string_view text, std::string_view locale = {});
  // The byte text in megabytes, without grouping, at most six fraction
  // digits; the text unchanged when it is not a number.
  static std::string display(std::string_view bytes, std::string_view locale = {});
};

}  // namespace orvane
