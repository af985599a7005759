/*
 * Rearranges 8-byte cells in place between whole cells and byte planes, one run of 256 cells at a
 * time. Split and join share one loop and one 8x8 byte transpose, which is its own inverse, so the
 * directions differ only in which side is read from the copied run and in the two strides.
 */
#include "engine/terminal/page/cell_planes.h"

#include <emmintrin.h>

#include <cstring>

namespace plinket::terminal {
namespace {

constexpr size_t kCellBytes = 8;
constexpr size_t kRunBytes = kCellPlaneRun * kCellBytes;

inline __m128i load64(const uint8_t* at) { return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(at)); }

inline void store_halves(uint8_t* low, uint8_t* high, __m128i v) {
  _mm_storel_epi64(reinterpret_cast<__m128i*>(low), v);
  _mm_storel_epi64(reinterpret_cast<__m128i*>(high), _mm_unpackhi_epi64(v, v));
}

// The 8x8 byte matrix whose rows start `in_stride` apart, transposed into
// rows `out_stride` apart.
inline void transpose8(const uint8_t* in, size_t in_stride, uint8_t* out, size_t out_stride) {
  const __m128i t0 = _mm_unpacklo_epi8(load64(in), load64(in + in_stride));
  const __m128i t1 = _mm_unpacklo_epi8(load64(in + 2 * in_stride), load64(in + 3 * in_stride));
  const __m128i t2 = _mm_unpacklo_epi8(load64(in + 4 * in_stride), load64(in + 5 * in_stride));
  const __m128i t3 = _mm_unpacklo_epi8(load64(in + 6 * in_stride), load64(in + 7 * in_stride));
  const __m128i u0 = _mm_unpacklo_epi16(t0, t1);
  const __m128i u1 = _mm_unpackhi_epi16(t0, t1);
  const __m128i u2 = _mm_unpacklo_epi16(t2, t3);
  const __m128i u3 = _mm_unpackhi_epi16(t2, t3);
  // u0 holds columns 0 to 3 of input rows 0 to 3 and u2 the same columns of rows 4 to 7, so
  // interleaving their low halves gives columns 0 and 1 complete, which become output rows 0 and
  // 1.
  store_halves(out, out + out_stride, _mm_unpacklo_epi32(u0, u2));
  store_halves(out + 2 * out_stride, out + 3 * out_stride, _mm_unpackhi_epi32(u0, u2));
  store_halves(out + 4 * out_stride, out + 5 * out_stride, _mm_unpacklo_epi32(u1, u3));
  store_halves(out + 6 * out_stride, out + 7 * out_stride, _mm_unpackhi_epi32(u1, u3));
}

// Each run copied aside, then eight cells at a time become eight bytes of
// each plane, or the other way round.
template <bool kJoin>
void transform(uint8_t* cells, size_t count) {
  // Source and target share the same bytes, so writing without this copy would destroy cells not
  // yet read. It takes 256 * 8 = 2048 bytes of stack.
  alignas(16) uint8_t run[kRunBytes];
  for (size_t at = 0; at + kCellPlaneRun <= count; at += kCellPlaneRun) {
    uint8_t* bytes = cells + at * kCellBytes;
    std::memcpy(run, bytes, kRunBytes);
    for (size_t group = 0; group < kCellPlaneRun / 8; ++group) {
      // On a split, group 1 reads cells 8 to 15 at run + 64 and writes their eight bytes of each
      // plane from bytes + 8 on, with the planes 256 bytes apart.
      uint8_t* as_cells = (kJoin ? bytes : run) + group * 8 * kCellBytes;
      uint8_t* as_planes = (kJoin ? run : bytes) + group * 8;
      if constexpr (kJoin) {
        transpose8(as_planes, kCellPlaneRun, as_cells, kCellBytes);
      } else {
        transpose8(as_cells, kCellBytes, as_planes, kCellPlaneRun);
      }
    }
  }
}

}  // namespace

void cell_planes_split(uint8_t* cells, size_t count) { transform<false>(cells, count); }

void cell_planes_join(uint8_t* cells, size_t count) { transform<true>(cells, count); }

}  // namespace plinket::terminal
