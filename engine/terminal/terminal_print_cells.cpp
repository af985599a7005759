#include "engine/terminal/terminal_print_cells.h"

#include <immintrin.h>

namespace plinket::terminal {
namespace {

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

}  // namespace

bool terminal_print_cells_avx2_supported() {
  // Also reached from static initializers, before the library's own.
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2");
}

bool terminal_print_cells_avx2_chosen = terminal_print_cells_avx2_supported();

[[gnu::target("avx2")]] void terminal_print_cells_avx2(CellWord* words, const uint8_t* bytes, uint32_t n,
                                                       uint64_t tmpl) {
  if (n < 4) return print_cells_detail::write_tail(words, bytes, 0, n, tmpl);
  if (tmpl == 0) return write_four_up<true>(words, bytes, n, tmpl);
  write_four_up<false>(words, bytes, n, tmpl);
}

}  // namespace plinket::terminal
