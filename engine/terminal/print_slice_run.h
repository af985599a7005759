// The run writers behind terminal_print_slice. Each places a run of
// printable codepoints into the cursor row one row segment at a time, doing
// once per segment what print does for every cell: the cursor style's
// references, the hyperlink's references, row flags, cursor and pending
// wrap. A destination cell that needs more (a grapheme, half of a wide
// character, a hyperlink of its own), a wide character that does not fit,
// or a full hyperlink map ends the run, and that codepoint goes to
// terminal_print. Nothing here allocates.
#pragma once

#include <array>
#include <cstddef>
#include <climits>
#include <cstdint>
#include <emmintrin.h>
#include <span>

#include "engine/base/error.h"

namespace plinket::terminal {

struct Terminal;

// What holds for the whole slice.
struct SliceContext {
  const std::array<uint16_t, 256>* translate = nullptr;  // GL's table; null when GL shows codepoints as they are
  bool wide_ok = false;   // codepoints above 255 may go through the runs
  bool clusters = false;  // mode 2027
};

// The cell width a run gives `c`, or 0 when c always goes to terminal_print.
// Under mode 2027 the caller still has to rule out that c joins the cluster
// before it.
uint8_t slice_run_width(const SliceContext& ctx, uint32_t c);

// Whether `c` starts a new cluster after `previous`, a codepoint that sits
// alone in its cell.
bool slice_starts_cluster(uint32_t previous, uint32_t c);

// The CJK unified ideographs: each is wide and, after another of them, starts
// a cluster of its own, so a run takes them without the property table.
inline bool slice_cjk_ideograph(uint32_t c) { return c - 0x4E00u < 0x5200u; }

// An ideograph's three UTF-8 bytes from `bytes` on, as the decoder takes
// them: its codepoint, or 0 for anything else (another character, an
// invalid or cut sequence). The range rules out overlong forms and
// surrogates too.
inline uint32_t slice_ideograph_from_bytes(const uint8_t* bytes, size_t len) {
  if (len < 3 || (bytes[0] & 0xF0) != 0xE0 || (bytes[1] & 0xC0) != 0x80 || (bytes[2] & 0xC0) != 0x80) return 0;
  const uint32_t c = (bytes[0] & 0x0Fu) << 12 | (bytes[1] & 0x3Fu) << 6 | (bytes[2] & 0x3Fu);
  return slice_cjk_ideograph(c) ? c : 0;
}

// The end of the ideographs from j on, at most n, four looked at at once.
inline size_t slice_cjk_ideographs_end(const uint32_t* cps, size_t j, size_t n) {
  // The unsigned range check as a signed compare: the sign bit flipped.
  const __m128i base = _mm_set1_epi32(0x4E00);
  const __m128i flip = _mm_set1_epi32(INT32_MIN);
  const __m128i limit = _mm_set1_epi32(int32_t(0x5200u ^ 0x80000000u));
  for (; j + 4 <= n; j += 4) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(cps + j));
    const __m128i in = _mm_cmplt_epi32(_mm_xor_si128(_mm_sub_epi32(v, base), flip), limit);
    const auto mask = unsigned(_mm_movemask_ps(_mm_castsi128_ps(in)));
    if (mask != 0xF) return j + size_t(__builtin_ctz(~mask));
  }
  while (j < n && slice_cjk_ideograph(cps[j])) ++j;
  return j;
}

// Ideographs in UTF-8, three bytes each, from the first of `bytes` on, as
// the wide run writes the decoded codepoints onto rows of default blanks:
// the bytes taken, up to a byte of anything else, a row that holds
// anything, or a cell left over at a row's end. AVX2 only; the caller has
// ruled out what the slice walk rules out before a run (a context without
// wide_ok, a hyperlink, a cluster before the cursor that the first would
// join). A failed soft wrap is left in `result`.
size_t print_slice_ideograph_bytes(Terminal& terminal, std::span<const uint8_t> bytes, Result<void>& result);

struct RunEnd {
  size_t next = 0;      // the first codepoint not printed
  bool single = false;  // it must go to terminal_print before a run resumes
};

// Each starts at `start`, whose codepoint has been found eligible (width 1
// for the narrow run, 2 for the wide run, either for the mixed run), with
// everything before it printed. Errors are those of the soft wrap. The
// hyperlink variants give every cell the cursor's hyperlink. A run whose
// variant does not match the cursor's hyperlink (the cursor moved to a page
// that could not take it) stops where it is, with nothing more written.
Result<RunEnd> print_slice_narrow_run(Terminal& terminal, const SliceContext& ctx,
                                      std::span<const uint32_t> cps, size_t start);
Result<RunEnd> print_slice_narrow_run_hyperlink(Terminal& terminal, const SliceContext& ctx,
                                                std::span<const uint32_t> cps, size_t start);
Result<RunEnd> print_slice_wide_run(Terminal& terminal, const SliceContext& ctx,
                                    std::span<const uint32_t> cps, size_t start);
Result<RunEnd> print_slice_wide_run_hyperlink(Terminal& terminal, const SliceContext& ctx,
                                              std::span<const uint32_t> cps, size_t start);
Result<RunEnd> print_slice_mixed_run(Terminal& terminal, const SliceContext& ctx,
                                     std::span<const uint32_t> cps, size_t start);
Result<RunEnd> print_slice_mixed_run_hyperlink(Terminal& terminal, const SliceContext& ctx,
                                               std::span<const uint32_t> cps, size_t start);

}  // namespace plinket::terminal
