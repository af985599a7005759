/*
 * Turns option text into an unsigned number in three steps: the sign is taken off, then the base
 * prefix, then the remaining digits are added up under a limit. Each step hands on a shorter view
 * of the same text, so their order fixes the accepted form: "+0x10" is 16, while "0x+10" fails at
 * the "+".
 */
#include "engine/bench/bench_integer.h"

namespace plinket::bench {

namespace {

// 0-9, then letters of either case for 10-35; 36 for anything else.
unsigned digit_value(char c) {
  if (c >= '0' && c <= '9') return unsigned(c - '0');
  if (c >= 'a' && c <= 'z') return unsigned(c - 'a') + 10;
  if (c >= 'A' && c <= 'Z') return unsigned(c - 'A') + 10;
  return 36;
}

unsigned radix_of(std::string_view& digits) {
  // A prefix counts only with a digit position after it and in lower case. "0x" and "0X10" stay
  // decimal and then fail on the letter.
  if (digits.size() < 3 || digits[0] != '0') return 10;
  const char prefix = digits[1];
  const unsigned radix = prefix == 'x' ? 16 : prefix == 'o' ? 8 : prefix == 'b' ? 2 : 10;
  if (radix != 10) digits.remove_prefix(2);
  return radix;
}

Result<uint64_t> parse_digits(std::string_view digits, unsigned radix, uint64_t max) {
  if (digits.empty() || digits.front() == '_' || digits.back() == '_')
    return std::unexpected(Error::InvalidValue);
  uint64_t value = 0;
  for (char c : digits) {
    if (c == '_') continue;
    const unsigned digit = digit_value(c);
    if (digit >= radix) return std::unexpected(Error::InvalidValue);
    // Tests before multiplying, so nothing wraps. With max 255, "256" reaches value 25 and digit
    // 6: (255 - 6) / 10 is 24, so it is rejected; "255" compares 25 with 25 and passes. The first
    // test keeps max - digit from going below zero.
    if (digit > max || value > (max - digit) / radix) return std::unexpected(Error::InvalidValue);
    value = value * radix + digit;
  }
  return value;
}

}  // namespace

Result<uint64_t> bench_parse_integer(std::string_view text, uint64_t max) {
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  const unsigned radix = radix_of(text);
  Result<uint64_t> value = parse_digits(text, radix, max);
  if (value && negative && *value != 0) return std::unexpected(Error::InvalidValue);
  return value;
}

}  // namespace plinket::bench
