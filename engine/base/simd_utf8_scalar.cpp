// The reference decoder: the whole of the C entry point's contract in plain
// loops, sharing nothing with the vector code, simdutf or MaximalSubpart.
#include "engine/base/simd_utf8.h"

namespace plinket {
namespace {

constexpr uint8_t kEsc = 0x1B;
constexpr uint32_t kReplacement = 0xFFFD;

bool is_continuation(uint8_t b) { return (b & 0xC0) == 0x80; }

// Well-formed UTF-8 (Unicode's table of byte ranges): the byte after `lead`.
bool second_byte_ok(uint8_t lead, uint8_t b) {
  if (lead == 0xE0) return b >= 0xA0 && b <= 0xBF;
  if (lead == 0xED) return b >= 0x80 && b <= 0x9F;
  if (lead == 0xF0) return b >= 0x90 && b <= 0xBF;
  if (lead == 0xF4) return b >= 0x80 && b <= 0x8F;
  return b >= 0x80 && b <= 0xBF;
}

size_t sequence_length(uint8_t lead) { return lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4; }

// The length and codepoint of the well-formed sequence at `p`, or 0.
size_t scalar_sequence(const uint8_t* p, size_t avail, uint32_t* cp) {
  const uint8_t lead = p[0];
  if (lead < 0x80) {
    *cp = lead;
    return 1;
  }
  *cp = 0;
  if (lead < 0xC2 || lead > 0xF4) return 0;
  const size_t need = sequence_length(lead);
  uint32_t value = lead & (need == 2 ? 0x1F : need == 3 ? 0x0F : 0x07);
  for (size_t i = 1; i < need; i++) {
    if (i >= avail) return 0;
    const bool ok = i == 1 ? second_byte_ok(lead, p[i]) : is_continuation(p[i]);
    if (!ok) return 0;
    value = (value << 6) | (p[i] & 0x3F);
  }
  *cp = value;
  return need;
}

// The length of the longest start of a well-formed sequence at `p`, at
// least 1: what one U+FFFD replaces.
size_t scalar_prefix(const uint8_t* p, size_t avail) {
  size_t n = 1;
  const uint8_t lead = p[0];
  if (lead < 0xC2 || lead > 0xF4) return 1;
  const size_t need = sequence_length(lead);
  while (n < need && n < avail && (n == 1 ? second_byte_ok(lead, p[1]) : is_continuation(p[n]))) n++;
  return n;
}

}  // namespace

size_t DecodeUTF8UntilControlSeqScalar(const uint8_t* in, size_t len, uint32_t* out,
                                       size_t* out_count, bool* ascii) {
  size_t p = 0;
  while (p < len && in[p] != kEsc && in[p] < 0x80) p++;
  if (p == len || in[p] == kEsc) {
    *ascii = true;
    *out_count = p;
    return p;
  }
  *ascii = false;
  for (size_t i = 0; i < p; i++) out[i] = in[i];

  size_t end = p;
  while (end < len && in[end] != kEsc) end++;
  if (end == len) {
    // A start of a sequence that more input may complete waits for it.
    size_t s = len;
    while (s > 0 && len - s < 4 && is_continuation(in[s - 1])) s--;
    if (s > p && len - s < 4) {
      const size_t lead = s - 1;
      uint32_t cp;
      if (in[lead] >= 0xC2 && in[lead] <= 0xF4 && scalar_sequence(in + lead, len - lead, &cp) == 0 &&
          scalar_prefix(in + lead, len - lead) == len - lead) {
        end = lead;
      }
    }
  }

  size_t count = p;
  for (size_t i = p; i < end;) {
    uint32_t cp;
    const size_t n = scalar_sequence(in + i, end - i, &cp);
    if (n > 0) {
      out[count++] = cp;
      i += n;
    } else {
      out[count++] = kReplacement;
      i += scalar_prefix(in + i, end - i);
    }
  }
  *out_count = count;
  return end;
}

}  // namespace plinket
