#include "engine/terminal/terminal_print_cells.h"

#include <immintrin.h>

#include <algorithm>

#include "engine/base/cpu_features.h"
#include "engine/terminal/terminal_print_row_avx2.h"

namespace plinket::terminal {
namespace {

inline uint64_t one_cell(const uint8_t* bytes, uint32_t i, uint32_t n, uint64_t tmpl) {
  return i < n ? tmpl | uint64_t{bytes[i]} << kCellCodepointShift : 0;
}

}  // namespace

bool terminal_print_cells_avx2_chosen = cpu_has_avx2();

[[gnu::target("avx2")]] void terminal_print_cells_avx2(CellWord* words, const uint8_t* bytes, uint32_t n,
                                                       uint64_t tmpl) {
  terminal_print_cells_avx2_inline(words, bytes, n, tmpl);
}


[[gnu::target("avx2")]] void terminal_print_cells_row_uncached_avx2(CellWord* words, const uint8_t* bytes, uint32_t n,
                                                                    uint32_t total, uint64_t tmpl) {
  // Up to the first line boundary and after the last one, through the cache:
  // those lines are shared with the rows beside this one.
  const auto address = reinterpret_cast<uintptr_t>(words);
  uint32_t i = std::min(total, uint32_t((-address & 63) / sizeof(CellWord)));
  for (uint32_t k = 0; k < i; ++k) words[k] = one_cell(bytes, k, n, tmpl);
  // Every line the same way, text or not: a lane past the text is masked
  // to a blank cell, so the loop's only branch is its count.
  const __m256i t = _mm256_set1_epi64x(int64_t(tmpl));
  const __m256i length = _mm256_set1_epi64x(int64_t(n));
  __m256i low = _mm256_add_epi64(_mm256_set_epi64x(3, 2, 1, 0), _mm256_set1_epi64x(int64_t(i)));
  __m256i high = _mm256_add_epi64(low, _mm256_set1_epi64x(4));
  const __m256i step = _mm256_set1_epi64x(8);
  for (; i + 8 <= total; i += 8) {
    uint64_t eight;
    std::memcpy(&eight, bytes + i, sizeof eight);
    const __m128i v = _mm_cvtsi64_si128(int64_t(eight));
    const __m256i a = _mm256_or_si256(_mm256_slli_epi64(_mm256_cvtepu8_epi64(v), kCellCodepointShift), t);
    const __m256i b =
        _mm256_or_si256(_mm256_slli_epi64(_mm256_cvtepu8_epi64(_mm_srli_si128(v, 4)), kCellCodepointShift), t);
    _mm256_stream_si256(reinterpret_cast<__m256i*>(words + i), _mm256_and_si256(a, _mm256_cmpgt_epi64(length, low)));
    _mm256_stream_si256(reinterpret_cast<__m256i*>(words + i + 4),
                        _mm256_and_si256(b, _mm256_cmpgt_epi64(length, high)));
    low = _mm256_add_epi64(low, step);
    high = _mm256_add_epi64(high, step);
  }
  for (; i < total; ++i) words[i] = one_cell(bytes, i, n, tmpl);
}

}  // namespace plinket::terminal
