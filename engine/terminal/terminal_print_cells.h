// Writing cell words for a run of 7-bit bytes in one template: the inner
// loop of every ASCII print. Two writers, SSE2 (every x86-64) and AVX2,
// chosen once at start; both are here so that they can be compared.
#pragma once

#include <cstdint>
#include <cstring>
#include <emmintrin.h>

#include "engine/terminal/page/cell_bits.h"

namespace plinket::terminal {

// Cells are read and written as their packed words.
using CellWord [[gnu::may_alias]] = uint64_t;

// Whether terminal_print_cells takes the AVX2 writer: set at start from
// what the processor supports; tests set it to run either writer.
extern bool terminal_print_cells_avx2_chosen;

// words[i] = tmpl | bytes[i] << kCellCodepointShift for i below n; the
// template holds no codepoint.
void terminal_print_cells_avx2(CellWord* words, const uint8_t* bytes, uint32_t n, uint64_t tmpl);

// A whole row of `total` cells: the words of the n bytes as above, then
// blank cells, every whole 64-byte line of it stored past the cache. For a
// row the cache no longer holds, so that it is not read in only to be
// overwritten. The bytes up to `total` must be readable, though only the
// first n are used. AVX2 only. Such stores are not ordered with the others
// until terminal_print_cells_fence (or a locked instruction, as releasing a
// mutex is): a fence per row would cost more than the stores save.
void terminal_print_cells_row_uncached_avx2(CellWord* words, const uint8_t* bytes, uint32_t n, uint32_t total,
                                            uint64_t tmpl);

// Orders the uncached stores above before every store after it.
inline void terminal_print_cells_fence() { _mm_sfence(); }

namespace print_cells_detail {

// Bytes widen to 16 bits, where the shift to the codepoint's place still
// fits, and then to cell words by interleaving with the template's upper
// halves: a template holds no codepoint, so its low 16 bits are zero and no
// OR is needed. The compiler's own vector loop costs more than it saves on
// the short runs between SGRs.
static_assert(kCellCodepointShift + 8 <= 16);

inline __m128i shifted_low(__m128i bytes) {
  return _mm_slli_epi16(_mm_unpacklo_epi8(bytes, _mm_setzero_si128()), kCellCodepointShift);
}

inline __m128i shifted_high(__m128i bytes) {
  return _mm_slli_epi16(_mm_unpackhi_epi8(bytes, _mm_setzero_si128()), kCellCodepointShift);
}

// The template's bits 16-31 beside each codepoint, then bits 32-63 beside
// each of those.
struct CellHalves {
  __m128i bits16;
  __m128i bits32;
};

inline void store_pair(CellWord* words, __m128i quad, const CellHalves& halves) {
  _mm_storeu_si128(reinterpret_cast<__m128i*>(words), _mm_unpacklo_epi32(quad, halves.bits32));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(words + 2), _mm_unpackhi_epi32(quad, halves.bits32));
}

inline void store_eight(CellWord* words, __m128i shifted, const CellHalves& halves) {
  store_pair(words, _mm_unpacklo_epi16(shifted, halves.bits16), halves);
  store_pair(words + 4, _mm_unpackhi_epi16(shifted, halves.bits16), halves);
}

// Three at most, written out so that no loop is vectorized again.
[[gnu::always_inline]] inline void write_tail(CellWord* words, const uint8_t* bytes, uint32_t i, uint32_t n,
                                               uint64_t tmpl) {
  if (i < n) words[i] = tmpl | uint64_t{bytes[i]} << kCellCodepointShift;
  if (i + 1 < n) words[i + 1] = tmpl | uint64_t{bytes[i + 1]} << kCellCodepointShift;
  if (i + 2 < n) words[i + 2] = tmpl | uint64_t{bytes[i + 2]} << kCellCodepointShift;
}

}  // namespace print_cells_detail

// The SSE2 writer, inline: the fallback and the general run writer's.
inline void terminal_print_cells_sse2(CellWord* words, const uint8_t* bytes, uint32_t n, uint64_t tmpl) {
  using namespace print_cells_detail;
  const CellHalves halves{_mm_set1_epi16(int16_t(uint16_t(tmpl >> 16))), _mm_set1_epi32(int32_t(tmpl >> 32))};
  uint32_t i = 0;
  for (; i + 16 <= n; i += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i));
    store_eight(words + i, shifted_low(v), halves);
    store_eight(words + i + 8, shifted_high(v), halves);
  }
  if (i + 8 <= n) {
    store_eight(words + i, shifted_low(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(bytes + i))), halves);
    i += 8;
  }
  if (i + 4 <= n) {
    uint32_t four;
    std::memcpy(&four, bytes + i, sizeof four);
    store_pair(words + i, _mm_unpacklo_epi16(shifted_low(_mm_cvtsi32_si128(int(four))), halves.bits16), halves);
    i += 4;
  }
  write_tail(words, bytes, i, n, tmpl);
}

// The chosen writer.
inline void terminal_print_cells(CellWord* words, const uint8_t* bytes, uint32_t n, uint64_t tmpl) {
  if (terminal_print_cells_avx2_chosen) return terminal_print_cells_avx2(words, bytes, n, tmpl);
  terminal_print_cells_sse2(words, bytes, n, tmpl);
}

}  // namespace plinket::terminal
