/*
 * Reads an unsigned 64-bit number in one pass: an optional prefix picks the base, then the digits
 * are added up with overflow checked at each step.
 */
#include "engine/cli/cli_parse_int.h"

namespace plinket::cli {

namespace {

// Letters beyond the base and the 99 for other characters both fail the caller's digit >= base
// test: 'x' is 33.
int digit_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'z') return c - 'a' + 10;
  if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
  return 99;
}

}  // namespace

Result<uint64_t> cli_parse_u64(std::string_view text) {
  unsigned base = 10;
  // More than two characters are needed, so "0x" keeps its prefix and fails on 'x' as a decimal
  // digit.
  if (text.size() > 2 && text[0] == '0') {
    switch (text[1]) {
      case 'x': case 'X': base = 16; break;
      case 'o': case 'O': base = 8; break;
      case 'b': case 'B': base = 2; break;
      default: break;
    }
    if (base != 10) text.remove_prefix(2);
  }
  if (text.empty() || text.front() == '_' || text.back() == '_') return fail(Error::InvalidCharacter);
  uint64_t value = 0;
  for (char c : text) {
    if (c == '_') continue;
    const int digit = digit_value(c);
    if (digit >= int(base)) return fail(Error::InvalidCharacter);
    if (__builtin_mul_overflow(value, uint64_t(base), &value) ||
        __builtin_add_overflow(value, uint64_t(digit), &value)) {
      return fail(Error::Overflow);
    }
  }
  return value;
}

}  // namespace plinket::cli
