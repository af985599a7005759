// A base-ten number as table cells compare them: at most 38 significant
// digits and an exponent from -128 to 127, like the platform's decimal
// type the design reads numbers into.
#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace orvane {

struct TableDecimal {
  // value = (negative ? -1 : 1) * mantissa * 10^exponent, with no trailing
  // zero in the mantissa; zero is the all-zero record.
  bool negative = false;
  unsigned __int128 mantissa = 0;
  int32_t exponent = 0;

  bool isZero() const { return mantissa == 0; }
  // Text that already has the numeric shape (sign, digits, point,
  // exponent); none when it overflows the type. A value too small for the
  // type becomes zero.
  static std::optional<TableDecimal> parse(std::string_view text);
  std::string description() const;

  friend std::strong_ordering operator<=>(const TableDecimal& a, const TableDecimal& b);
  friend bool operator==(const TableDecimal& a, const TableDecimal& b) = default;
};

}  // namespace orvane
