/*
 * Takes off the sign, settles the base, reads the digits as an unsigned 64-bit magnitude and only
 * then fits that to T. All widths thus share one digit loop, and the range check for T comes last.
 */
#include "engine/config/values/parse_int.h"

#include <limits>
#include <type_traits>

namespace plinket::config {

namespace {

// 10 to 35 for letters of either case; 36 and above are no digit.
unsigned digit_value(char c) {
  if (c >= '0' && c <= '9') return static_cast<unsigned>(c - '0');
  if (c >= 'a' && c <= 'z') return static_cast<unsigned>(c - 'a') + 10;
  if (c >= 'A' && c <= 'Z') return static_cast<unsigned>(c - 'A') + 10;
  return 36;
}

unsigned prefix_base(std::string_view digits) {
  // Digits must follow the prefix. "0x" therefore falls back to base 10, where "x" has the value
  // 33 and is refused.
  if (digits.size() <= 2 || digits[0] != '0') return 0;
  switch (digits[1]) {
    case 'x': case 'X': return 16;
    case 'o': case 'O': return 8;
    case 'b': case 'B': return 2;
    default: return 0;
  }
}

// `base` must not be 0 here, as the overflow test divides by it. Underscores are barred only at
// the ends; inside, even a run of them is skipped.
Result<uint64_t> magnitude(std::string_view digits, unsigned base) {
  if (digits.empty() || digits.front() == '_' || digits.back() == '_') return fail(Error::InvalidCharacter);
  uint64_t value = 0;
  for (char c : digits) {
    if (c == '_') continue;
    unsigned digit = digit_value(c);
    if (digit >= base) return fail(Error::InvalidCharacter);
    // Tests before multiplying, so `value` never wraps. In base 10, 1844674407370955161 still
    // takes a 5 but not a 6.
    if (value > (std::numeric_limits<uint64_t>::max() - digit) / base) return fail(Error::Overflow);
    value = value * base + digit;
  }
  return value;
}

}  // namespace

template <typename T>
Result<T> parse_int(std::string_view text, unsigned base) {
  if (text.empty()) return fail(Error::InvalidCharacter);
  bool negative = text.front() == '-';
  if (text.front() == '+' || negative) text.remove_prefix(1);
  if (base == 0) {
    base = prefix_base(text);
    if (base != 0) {
      text.remove_prefix(2);
    } else {
      base = 10;
    }
  }
  auto value = magnitude(text, base);
  if (!value) return fail(value.error());
  using Unsigned = std::make_unsigned_t<T>;
  if (!negative) {
    if (*value > static_cast<uint64_t>(std::numeric_limits<T>::max())) return fail(Error::Overflow);
    return static_cast<T>(*value);
  }
  // Lets "-0" through for unsigned types and keeps *value - 1 below from wrapping.
  if (*value == 0) return T{0};
  if constexpr (std::is_unsigned_v<T>) {
    return fail(Error::Overflow);
  } else {
    // The magnitude of the lowest value, one more than the maximum: 128 for int8_t.
    uint64_t limit = uint64_t{static_cast<Unsigned>(std::numeric_limits<T>::max())} + 1;
    if (*value > limit) return fail(Error::Overflow);
    // Reaches the minimum without forming its positive counterpart, which T cannot hold: for
    // int8_t, 128 becomes -127 - 1 = -128.
    return static_cast<T>(-static_cast<T>(*value - 1) - 1);
  }
}

template Result<int8_t> parse_int<int8_t>(std::string_view, unsigned);
template Result<int16_t> parse_int<int16_t>(std::string_view, unsigned);
template Result<int32_t> parse_int<int32_t>(std::string_view, unsigned);
template Result<int64_t> parse_int<int64_t>(std::string_view, unsigned);
template Result<uint8_t> parse_int<uint8_t>(std::string_view, unsigned);
template Result<uint16_t> parse_int<uint16_t>(std::string_view, unsigned);
template Result<uint32_t> parse_int<uint32_t>(std::string_view, unsigned);
template Result<uint64_t> parse_int<uint64_t>(std::string_view, unsigned);

}  // namespace plinket::config
