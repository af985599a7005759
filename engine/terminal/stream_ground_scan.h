// Finding where plain ASCII text ends in ground, a vector at a time, the CR
// LF that ends most lines and the start of an SGR: shared by the stream and
// the terminal's printers of lines and of SGR runs, which read on past a
// line's end.
#pragma once

#include <emmintrin.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace plinket::terminal {

// The stop bytes among the 16 from `bytes` on, one bit each.
[[gnu::always_inline]] inline unsigned stream_ground_stops16(const uint8_t* bytes) {
  // Signed, the bytes from 0x80 up are below 0x20 as the controls are.
  const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
  return unsigned(_mm_movemask_epi8(_mm_cmplt_epi8(v, _mm_set1_epi8(0x20))));
}

// Index of the first byte that ends plain ASCII text in ground (a C0 control,
// ESC among them, or a byte from 0x80 up), or `len`. Inline: most runs end
// in the first vector.
[[gnu::always_inline]] inline size_t stream_ground_offset(const uint8_t* bytes, size_t len) {
  size_t i = 0;
  // One vector first, where the text between SGRs ends; then two a step, so
  // that a line of text takes three steps, not four.
  if (len >= 16) {
    if (const unsigned mask = stream_ground_stops16(bytes); mask != 0) return size_t(__builtin_ctz(mask));
    i = 16;
  }
  for (; i + 32 <= len; i += 32) {
    const unsigned mask = stream_ground_stops16(bytes + i) | stream_ground_stops16(bytes + i + 16) << 16;
    if (mask != 0) return i + size_t(__builtin_ctz(mask));
  }
  for (; i + 16 <= len; i += 16) {
    if (const unsigned mask = stream_ground_stops16(bytes + i); mask != 0) return i + size_t(__builtin_ctz(mask));
  }
  for (; i < len; ++i) {
    if (bytes[i] < 0x20 || bytes[i] >= 0x80) return i;
  }
  return len;
}

// Whether the four bytes from `bytes` on start ESC [ and a digit, as an
// SGR does: one load for the three.
inline bool stream_is_csi_digit(const uint8_t* bytes) {
  uint32_t lead;
  std::memcpy(&lead, bytes, sizeof lead);
  return (lead & 0xFFFF) == ('[' << 8 | 0x1B) && ((lead >> 16) & 0xFF) - '0' <= 9;
}

// Whether the two bytes from `bytes` on are CR LF (little-endian load).
inline bool stream_is_crlf(const uint8_t* bytes) {
  uint16_t pair;
  std::memcpy(&pair, bytes, sizeof pair);
  return pair == ('\n' << 8 | '\r');
}

}  // namespace plinket::terminal
