/*
 * Validates UTF-8 and converts it to UTF-32 one sequence at a time. The validating call and the
 * checked converter both rest on check_sequence, so they report the same error at the same
 * position. The unchecked converter decodes by the lead byte alone and leaves validity to its
 * caller.
 */
#include <cstring>

#include "pkg/simdutf/scalar.h"

namespace simdutf::scalar {
namespace {

constexpr bool is_continuation(uint8_t b) { return (b & 0xC0) == 0x80; }

// Checks the sequence at `pos`; on success stores its length and codepoint.
error_code check_sequence(const uint8_t* data, size_t len, size_t pos, size_t* seq_len,
                          uint32_t* cp) {
  const uint8_t lead = data[pos];
  if (lead < 0x80) {
    *seq_len = 1;
    *cp = lead;
    return SUCCESS;
  }
  size_t need;
  uint32_t value;
  uint32_t min;
  if ((lead & 0xE0) == 0xC0) {
    need = 2, value = lead & 0x1F, min = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    need = 3, value = lead & 0x0F, min = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    need = 4, value = lead & 0x07, min = 0x10000;
  } else {
    return is_continuation(lead) ? TOO_LONG : HEADER_BITS;
  }
  // pos is below len here, so the subtraction can't wrap, and the check keeps the loop below from
  // reading past the end.
  if (len - pos < need) return TOO_SHORT;
  for (size_t i = 1; i < need; i++) {
    // This comes before the range checks, so C0 followed by ASCII is TOO_SHORT and not OVERLONG.
    if (!is_continuation(data[pos + i])) return TOO_SHORT;
    value = (value << 6) | (data[pos + i] & 0x3F);
  }
  // C0 AF gives 0x2F, below the 0x80 where two bytes start; F4 90 80 80 gives 0x110000 and fails
  // the next check.
  if (value < min) return OVERLONG;
  if (value > 0x10FFFF) return TOO_LARGE;
  if (value >= 0xD800 && value <= 0xDFFF) return SURROGATE;
  *seq_len = need;
  *cp = value;
  return SUCCESS;
}

bool ascii_word(const uint8_t* p) {
  uint64_t a, b;
  std::memcpy(&a, p, 8);
  std::memcpy(&b, p + 8, 8);
  // Bytes of 0x80 and up have their top bit set, and the OR keeps it from either half.
  return ((a | b) & 0x8080808080808080ull) == 0;
}

}  // namespace

result validate_utf8_with_errors(const char* buf, size_t len) noexcept {
  const auto* data = reinterpret_cast<const uint8_t*>(buf);
  size_t pos = 0;
  while (pos < len) {
    // pos is at the start of a sequence here, so no earlier lead is still waiting for continuation
    // bytes when 16 bytes are skipped.
    if (len - pos >= 16 && ascii_word(data + pos)) {
      pos += 16;
      continue;
    }
    size_t seq_len;
    uint32_t cp;
    const error_code error = check_sequence(data, len, pos, &seq_len, &cp);
    if (error != SUCCESS) return {error, pos};
    pos += seq_len;
  }
  return {SUCCESS, len};
}

result convert_utf8_to_utf32_with_errors(const char* buf, size_t len, uint32_t* out) noexcept {
  const auto* data = reinterpret_cast<const uint8_t*>(buf);
  size_t pos = 0;
  size_t written = 0;
  while (pos < len) {
    size_t seq_len;
    uint32_t cp;
    const error_code error = check_sequence(data, len, pos, &seq_len, &cp);
    // The count is an input position here, not the number of codepoints written; those before the
    // fault are already in out.
    if (error != SUCCESS) return {error, pos};
    out[written++] = cp;
    pos += seq_len;
  }
  return {SUCCESS, written};
}

size_t convert_valid_utf8_to_utf32(const char* buf, size_t len, uint32_t* out) noexcept {
  const auto* data = reinterpret_cast<const uint8_t*>(buf);
  size_t pos = 0;
  size_t written = 0;
  while (pos < len) {
    const uint8_t lead = data[pos];
    // Invalid input may give wrong codepoints, but never a read past the end.
    const size_t need = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    if (len - pos < need) break;
    uint32_t cp;
    switch (need) {
      case 1: cp = lead; break;
      case 2: cp = (uint32_t(lead & 0x1F) << 6) | (data[pos + 1] & 0x3F); break;
      case 3:
        // E2 82 AC gives 0x2000 | 0x80 | 0x2C = 0x20AC.
        cp = (uint32_t(lead & 0x0F) << 12) | (uint32_t(data[pos + 1] & 0x3F) << 6) |
             (data[pos + 2] & 0x3F);
        break;
      default:
        cp = (uint32_t(lead & 0x07) << 18) | (uint32_t(data[pos + 1] & 0x3F) << 12) |
             (uint32_t(data[pos + 2] & 0x3F) << 6) | (data[pos + 3] & 0x3F);
        break;
    }
    out[written++] = cp;
    pos += need;
  }
  return written;
}

}  // namespace simdutf::scalar
