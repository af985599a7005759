/*
 * Reads a sign and a magnitude in one shared scan, which checks characters and a limit; the two
 * public functions choose that limit and then apply the sign.
 */
#include "engine/terminal/apc/apc_parse_int.h"

namespace plinket::terminal {
namespace {

int digit_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'z') return c - 'a' + 10;
  if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
  return 99;
}

struct Magnitude {
  uint64_t value = 0;
  bool negative = false;
};

// The magnitude saturates just past `limit`, which is all the callers need
// to tell an overflow.
Result<Magnitude> parse_magnitude(std::string_view text, uint32_t base, uint64_t limit) {
  Magnitude out;
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
    out.negative = text[0] == '-';
    text.remove_prefix(1);
  }
  if (text.empty() || text.front() == '_' || text.back() == '_') return fail(Error::InvalidCharacter);
  bool overflow = false;
  char previous = 0;
  for (char c : text) {
    if (c == '_') {
      if (previous == '_') return fail(Error::InvalidCharacter);
      previous = c;
      continue;
    }
    previous = c;
    int digit = digit_value(c);
    if (digit >= static_cast<int>(base)) return fail(Error::InvalidCharacter);
    // The scan goes on after an overflow, so a stray character further on is still reported as
    // InvalidCharacter.
    if (overflow) continue;
    // Tested before multiplying, so the sum cannot wrap. With limit 0x1FFFFF and base 16, value
    // 0x20000 and digit 0 overflow because 0x20000 > 0x1FFFF.
    if (uint64_t(digit) > limit || out.value > (limit - uint64_t(digit)) / base) {
      overflow = true;
      continue;
    }
    out.value = out.value * base + static_cast<uint64_t>(digit);
  }
  if (overflow) return fail(Error::Overflow);
  return out;
}

}  // namespace

Result<uint64_t> apc_parse_unsigned(std::string_view text, uint32_t base, uint64_t max) {
  Result<Magnitude> m = parse_magnitude(text, base, max);
  if (!m) return fail(m.error());
  if (m->negative && m->value != 0) return fail(Error::Overflow);
  return m->value;
}

Result<int64_t> apc_parse_signed(std::string_view text, uint32_t base, int64_t min, int64_t max) {
  bool negative = !text.empty() && text[0] == '-';
  // Adding 1 before negating keeps the lowest int64_t representable: min -128 gives 127 + 1 = 128.
  // The negative return below uses the same detour, and treats zero apart because 0 - 1 would
  // wrap.
  uint64_t limit = negative ? uint64_t(-(min + 1)) + 1 : uint64_t(max);
  Result<Magnitude> m = parse_magnitude(text, base, limit);
  if (!m) return fail(m.error());
  if (m->negative) return m->value == 0 ? 0 : -static_cast<int64_t>(m->value - 1) - 1;
  return static_cast<int64_t>(m->value);
}

}  // namespace plinket::terminal
