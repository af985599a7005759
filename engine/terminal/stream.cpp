/*
 * Finds where a run of input ends, 16 bytes or 8 codepoints at a time with SSE2, and formats the
 * stream's log messages outside its templates. Each search runs its vector loop only while a full
 * block is left, so it never reads past the end, then finishes with a scalar loop. Both loops
 * apply the same test and must be changed together.
 */
#include "engine/terminal/stream.h"

#include <emmintrin.h>

#include "engine/base/log.h"
#include "engine/terminal/csi_format.h"

namespace plinket::terminal {

size_t stream_c0_offset(const uint8_t* bytes, size_t len) {
  size_t i = 0;
  const __m128i top = _mm_set1_epi8(0x1F);
  for (; i + 16 <= len; i += 16) {
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i));
    // The unsigned minimum equals the byte only up to 0x1F: 0x0A stays 0x0A and matches, 0x41
    // becomes 0x1F and does not. A signed compare would also take bytes from 0x80 up.
    int mask = _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(v, top), v));
    // Bit n stands for byte n, so the lowest set bit is the first match: i = 16 with mask 0b1000
    // gives 19.
    if (mask != 0) return i + static_cast<size_t>(__builtin_ctz(static_cast<unsigned>(mask)));
  }
  for (; i < len; ++i) {
    if (bytes[i] < 0x20) return i;
  }
  return len;
}

size_t stream_control_codepoint_offset(const uint32_t* codepoints, size_t count) {
  size_t i = 0;
  // The C0 and C1 controls are the codepoints with no bit outside 0x9F.
  const __m128i outside = _mm_set1_epi32(static_cast<int>(~0x9Fu));
  const __m128i zero = _mm_setzero_si128();
  for (; i + 8 <= count; i += 8) {
    const __m128i a = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(codepoints + i)), outside);
    const __m128i b = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(codepoints + i + 4)), outside);
    // The second half's four bits move up to 4 to 7, keeping codepoint order. 0x85 masks to zero
    // and matches; 0x7F leaves 0x60 and does not.
    const int mask = _mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(a, zero))) |
                     (_mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(b, zero))) << 4);
    if (mask != 0) return i + static_cast<size_t>(__builtin_ctz(static_cast<unsigned>(mask)));
  }
  for (; i < count; ++i) {
    if ((codepoints[i] & ~0x9Fu) == 0) return i;
  }
  return count;
}

size_t stream_apc_offset(const uint8_t* bytes, size_t len) {
  size_t i = 0;
  const __m128i esc = _mm_set1_epi8(0x1B);
  const __m128i can = _mm_set1_epi8(0x18);
  const __m128i sub = _mm_set1_epi8(0x1A);
  for (; i + 16 <= len; i += 16) {
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i));
    // `v` itself is or-ed in because movemask reads each byte's top bit, which is set from 0x80
    // up.
    __m128i stop = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, esc), _mm_cmpeq_epi8(v, can)),
                                _mm_or_si128(_mm_cmpeq_epi8(v, sub), v));
    int mask = _mm_movemask_epi8(stop);
    if (mask != 0) return i + static_cast<size_t>(__builtin_ctz(static_cast<unsigned>(mask)));
  }
  for (; i < len; ++i) {
    uint8_t b = bytes[i];
    if (b == 0x1B || b == 0x18 || b == 0x1A || b >= 0x80) return i;
  }
  return len;
}

void stream_log_action_error(std::string_view scope, StreamActionTag tag, Error error) {
  log_warn(scope, "error handling VT action action={} err={}",
           DotName{stream_action_tag_name(tag)}, error);
}

void stream_log_invalid_c0(uint8_t byte) {
  log_warn("stream", "invalid C0 character, ignoring: 0x{:x}", byte);
}

void stream_log_c1_ignored(uint32_t codepoint) {
  log_warn("stream", "ignoring UTF-8-decoded C1 controls, first: 0x{:x}", codepoint);
}

void stream_log_c1_executed(uint8_t byte) {
  // For example, 0x9B is logged as ESC [, since 0x9B - 0x40 is 0x5B.
  log_info("stream", "executing C1 0x{:x} as ESC {:c}", byte, static_cast<char>(byte - 0x40));
}

void stream_log_csi_separators(const ParserCsi& csi) {
  log_warn("stream", "CSI colon or mixed separators only allowed for 'm' command, got: {}",
           CsiFormatted{csi});
}

}  // namespace plinket::terminal
