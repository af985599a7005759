// A whole row of a line of plain text, and the length of the line after it,
// each in a fixed number of vector steps: no loop's count, and so no branch,
// follows a line's length. For rows the cache holds, as a screen without
// history and a history of a few megabytes have. Only for functions built
// for AVX2.
#pragma once

#include <immintrin.h>

#include <bit>
#include <cstdint>
#include <cstring>

#include "engine/terminal/page/cell_bits.h"
#include "engine/terminal/terminal_print_cells.h"

namespace plinket::terminal {

// The bytes the line scan below reads from a line's first byte on, and so
// the widest row it finds a line's end in (a line and its CR LF).
inline constexpr uint32_t kPrintRowScanBytes = 128;
inline constexpr uint32_t kPrintRowScanCols = kPrintRowScanBytes - 2;

namespace print_row_detail {

// The stop bytes among the 32 from `bytes` on, one bit each; `limit` holds
// 0x20 in every byte.
[[gnu::target("avx2"), gnu::always_inline]] inline uint64_t stops32(const uint8_t* bytes, __m256i limit) {
  const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes));
  // Signed, the bytes from 0x80 up are below 0x20 as the controls are.
  return uint32_t(_mm256_movemask_epi8(_mm256_cmpgt_epi8(limit, v)));
}

// Four cells of the bytes from `text + at` on, those from the line's end
// on cleared: `left` holds the line's length less `at` in every lane and
// `lanes` 0 to 3, so that a lane is kept where it is still before the end.
template <bool kBlank>
[[gnu::target("avx2"), gnu::always_inline]] inline void store_four_kept(CellWord* words, const uint8_t* text,
                                                                        size_t at, __m256i left,
                                                                        __m256i lanes, __m256i tmpl) {
  uint32_t bytes;
  std::memcpy(&bytes, text + at, sizeof bytes);
  __m256i cells = _mm256_slli_epi64(_mm256_cvtepu8_epi64(_mm_cvtsi32_si128(int(bytes))), kCellCodepointShift);
  if constexpr (!kBlank) cells = _mm256_or_si256(cells, tmpl);
  cells = _mm256_and_si256(cells, _mm256_cmpgt_epi64(left, lanes));
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(words + at), cells);
}

// Each lane's end is found by a compare, in registers: a row's write loads
// only its text, four bytes to a store.
template <bool kBlank>
[[gnu::target("avx2"), gnu::always_inline]] inline void print_row(CellWord* words, const uint8_t* text, uint32_t n,
                                                                   uint32_t total, uint64_t tmpl) {
  const __m256i t = _mm256_set1_epi64x(int64_t(tmpl));
  const __m256i l0 = _mm256_set_epi64x(3, 2, 1, 0);
  const __m256i l4 = _mm256_set_epi64x(7, 6, 5, 4);
  const __m256i l8 = _mm256_set_epi64x(11, 10, 9, 8);
  const __m256i l12 = _mm256_set_epi64x(15, 14, 13, 12);
  __m256i left = _mm256_set1_epi64x(int64_t(n));
  const __m256i step = _mm256_set1_epi64x(16);
  size_t i = 0;
  for (; i + 16 <= total; i += 16) {
    store_four_kept<kBlank>(words, text, i, left, l0, t);
    store_four_kept<kBlank>(words, text, i + 4, left, l4, t);
    store_four_kept<kBlank>(words, text, i + 8, left, l8, t);
    store_four_kept<kBlank>(words, text, i + 12, left, l12, t);
    left = _mm256_sub_epi64(left, step);
  }
  // The rest by the bits of the width, which every line of a page shares:
  // no loop to set up for at most three steps.
  if (total & 8) {
    store_four_kept<kBlank>(words, text, i, left, l0, t);
    store_four_kept<kBlank>(words, text, i + 4, left, l4, t);
    i += 8;
    left = _mm256_sub_epi64(left, _mm256_set1_epi64x(8));
  }
  if (total & 4) store_four_kept<kBlank>(words, text, i, left, l0, t);
  // The last one to three with the cells before them again, the same words.
  if (total & 3) {
    const __m256i end = _mm256_set1_epi64x(int64_t(n) - int64_t(total - 4));
    store_four_kept<kBlank>(words, text, total - 4, end, l0, t);
  }
}

// Four bytes zero-extended to four cell words, shifted to the codepoint's
// place and joined to the template: one load, shift, OR and store. The
// default template, all zero, needs no OR.
template <bool kBlank>
[[gnu::target("avx2"), gnu::always_inline]] inline void store_four(CellWord* words, const uint8_t* bytes,
                                                                   __m256i tmpl) {
  uint32_t four;
  std::memcpy(&four, bytes, sizeof four);
  __m256i cells = _mm256_slli_epi64(_mm256_cvtepu8_epi64(_mm_cvtsi32_si128(int(four))), kCellCodepointShift);
  if constexpr (!kBlank) cells = _mm256_or_si256(cells, tmpl);
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(words), cells);
}

template <bool kBlank>
[[gnu::target("avx2"), gnu::always_inline]] inline void write_four_up(CellWord* words, const uint8_t* bytes,
                                                                      uint32_t n, uint64_t tmpl) {
  const __m256i t = _mm256_set1_epi64x(int64_t(tmpl));
  const uint8_t* const end = bytes + n;
  for (; end - bytes >= 16; bytes += 16, words += 16) {
    store_four<kBlank>(words, bytes, t);
    store_four<kBlank>(words + 4, bytes + 4, t);
    store_four<kBlank>(words + 8, bytes + 8, t);
    store_four<kBlank>(words + 12, bytes + 12, t);
  }
  for (; end - bytes >= 4; bytes += 4, words += 4) store_four<kBlank>(words, bytes, t);
  // The last one to three again with the cells before them, already the same.
  if (const auto left = end - bytes; left > 0) store_four<kBlank>(words + left - 4, bytes + left - 4, t);
}

[[gnu::target("avx2"), gnu::always_inline]] inline void store_blank_four(CellWord* words) {
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(words), _mm256_setzero_si256());
}

}  // namespace print_row_detail

// Index of the first byte among the kPrintRowScanBytes from `text` on that
// ends plain ASCII text (a C0 control or a byte from 0x80 up), or
// kPrintRowScanCols + 1 when none does: past every row it serves. All of
// them are read.
[[gnu::target("avx2"), gnu::always_inline]] inline uint32_t print_row_scan_avx2(const uint8_t* text) {
  using print_row_detail::stops32;
  __m256i limit = _mm256_set1_epi8(0x20);
  // Opaque, so that each compare takes its bytes straight from memory: as a
  // known constant it becomes a minimum and an equality.
  asm("" : "+x"(limit));
  const uint64_t low = stops32(text, limit) | stops32(text + 32, limit) << 32;
  const uint64_t high = (stops32(text + 64, limit) | stops32(text + 96, limit) << 32) | uint64_t{1} << 63;
  // Arithmetic, not a branch, picks the half: which one holds the end
  // follows the line's length. countr_zero(0) is 64.
  const auto in_high = uint32_t(std::countr_zero(high)) & -uint32_t(low == 0);
  return uint32_t(std::countr_zero(low)) + in_high;
}

// The `total` cells of a row: those of the n bytes from `text` on in the
// template, then default blanks. Bytes up to `total` from `text` on are
// read; total lies in 4..kPrintRowScanCols.
[[gnu::target("avx2"), gnu::always_inline]] inline void print_row_avx2(CellWord* words, const uint8_t* text,
                                                                        uint32_t n, uint32_t total,
                                                                        uint64_t tmpl) {
  if (tmpl == 0) return print_row_detail::print_row<true>(words, text, n, total, tmpl);
  print_row_detail::print_row<false>(words, text, n, total, tmpl);
}

// The bits that any of the n cells from `cells` on has set, eight a step:
// 0 for a run of blank cells.
[[gnu::target("avx2"), gnu::always_inline]] inline uint64_t cells_bits_any_avx2(const Cell* cells,
                                                                                uint32_t n) {
  const auto* words = reinterpret_cast<const CellWord*>(cells);
  __m256i any = _mm256_setzero_si256();
  uint32_t i = 0;
  for (; i + 8 <= n; i += 8) {
    const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(words + i));
    const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(words + i + 4));
    any = _mm256_or_si256(any, _mm256_or_si256(a, b));
  }
  const __m128i half = _mm_or_si128(_mm256_castsi256_si128(any), _mm256_extracti128_si256(any, 1));
  uint64_t bits =
      uint64_t(_mm_cvtsi128_si64(half)) | uint64_t(_mm_cvtsi128_si64(_mm_unpackhi_epi64(half, half)));
  for (; i < n; ++i) bits |= words[i];
  return bits;
}

// terminal_print_cells_avx2, inline.
[[gnu::target("avx2"), gnu::always_inline]] inline void terminal_print_cells_avx2_inline(CellWord* words,
                                                                                         const uint8_t* bytes,
                                                                                         uint32_t n,
                                                                                         uint64_t tmpl) {
  if (n < 4) return print_cells_detail::write_tail(words, bytes, 0, n, tmpl);
  if (tmpl == 0) return print_row_detail::write_four_up<true>(words, bytes, n, tmpl);
  print_row_detail::write_four_up<false>(words, bytes, n, tmpl);
}

// The n cells of the bytes from `text` on in the template, then default
// blanks up to `end`, four a store: for a row of a run that wraps, whose
// text may end anywhere in the input, so that no byte past the n is read.
[[gnu::target("avx2"), gnu::always_inline]] inline void print_cells_then_blanks_avx2(CellWord* words,
                                                                                     const uint8_t* text,
                                                                                     uint32_t n, uint32_t end,
                                                                                     uint64_t tmpl) {
  terminal_print_cells_avx2_inline(words, text, n, tmpl);
  using print_row_detail::store_blank_four;
  uint32_t i = n;
  if (end - n >= 16) {
    for (; i + 16 <= end; i += 16) {
      store_blank_four(words + i);
      store_blank_four(words + i + 4);
      store_blank_four(words + i + 8);
      store_blank_four(words + i + 12);
    }
    // The last few with blanks before them again.
    if (i < end) {
      store_blank_four(words + end - 16);
      store_blank_four(words + end - 12);
      store_blank_four(words + end - 8);
      store_blank_four(words + end - 4);
    }
    return;
  }
  if (end - n >= 4) {
    for (; i + 4 <= end; i += 4) store_blank_four(words + i);
    if (i < end) store_blank_four(words + end - 4);
    return;
  }
  // Written out, so that no call to memset is made of them.
  if (i < end) words[i] = 0;
  if (i + 1 < end) words[i + 1] = 0;
  if (i + 2 < end) words[i + 2] = 0;
}

}  // namespace plinket::terminal
