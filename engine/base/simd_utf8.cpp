// The decoder of terminal output: printable text runs up to the next ESC,
// where the parser takes over. Plain ASCII, the common case, is found with
// vector compares and never copied; anything else is widened and decoded,
// with an incomplete sequence at the end left for the next read.

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "engine/base/simd_utf8.cpp"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

#include "engine/base/simd.h"
#include "engine/base/simd_utf8.h"

HWY_BEFORE_NAMESPACE();
namespace plinket {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

constexpr uint8_t kEsc = 0x1B;

#if HWY_TARGET == HWY_SCALAR
// The fallback target has one lane per vector: plain loops.
size_t FindEscOrHigh(const uint8_t* in, size_t len) {
  size_t i = 0;
  while (i < len && in[i] != kEsc && in[i] < 0x80) i++;
  return i;
}

size_t FindEsc(const uint8_t* in, size_t from, size_t len) {
  size_t i = from;
  while (i < len && in[i] != kEsc) i++;
  return i;
}

void Widen(const uint8_t* in, size_t len, uint32_t* out) {
  for (size_t i = 0; i < len; i++) out[i] = in[i];
}
#else
// Index of the first byte that is ESC or has its high bit set, or `len`.
size_t FindEscOrHigh(const uint8_t* in, size_t len) {
  const hn::ScalableTag<int8_t> d;
  const size_t n = hn::Lanes(d);
  const auto esc = hn::Set(d, kEsc);
  const auto zero = hn::Zero(d);
  // As signed bytes the high-bit ones are the negative ones.
  const auto stops = [&](hn::Vec<decltype(d)> v) { return hn::Or(hn::Eq(v, esc), hn::Lt(v, zero)); };
  const auto* s = reinterpret_cast<const int8_t*>(in);
  size_t i = 0;
  for (; i + 4 * n <= len; i += 4 * n) {
    const auto m01 = hn::Or(stops(hn::LoadU(d, s + i)), stops(hn::LoadU(d, s + i + n)));
    const auto m23 = hn::Or(stops(hn::LoadU(d, s + i + 2 * n)), stops(hn::LoadU(d, s + i + 3 * n)));
    if (!hn::AllFalse(d, hn::Or(m01, m23))) break;
  }
  for (; i + n <= len; i += n) {
    const auto m = stops(hn::LoadU(d, s + i));
    if (!hn::AllFalse(d, m)) return i + size_t(hn::FindFirstTrue(d, m));
  }
  while (i < len && in[i] != kEsc && in[i] < 0x80) i++;
  return i;
}

// Index of the first ESC at or after `from`, or `len`.
size_t FindEsc(const uint8_t* in, size_t from, size_t len) {
  const hn::ScalableTag<uint8_t> d;
  const size_t n = hn::Lanes(d);
  const auto esc = hn::Set(d, kEsc);
  size_t i = from;
  for (; i + 4 * n <= len; i += 4 * n) {
    const auto m01 = hn::Or(hn::Eq(hn::LoadU(d, in + i), esc), hn::Eq(hn::LoadU(d, in + i + n), esc));
    const auto m23 =
        hn::Or(hn::Eq(hn::LoadU(d, in + i + 2 * n), esc), hn::Eq(hn::LoadU(d, in + i + 3 * n), esc));
    if (!hn::AllFalse(d, hn::Or(m01, m23))) break;
  }
  for (; i + n <= len; i += n) {
    const auto m = hn::Eq(hn::LoadU(d, in + i), esc);
    if (!hn::AllFalse(d, m)) return i + size_t(hn::FindFirstTrue(d, m));
  }
  while (i < len && in[i] != kEsc) i++;
  return i;
}

void Widen(const uint8_t* in, size_t len, uint32_t* out) {
  const hn::ScalableTag<uint32_t> d32;
  const hn::Rebind<uint8_t, decltype(d32)> d8;
  const size_t n = hn::Lanes(d32);
  size_t i = 0;
  for (; i + n <= len; i += n) hn::StoreU(hn::PromoteTo(d32, hn::LoadU(d8, in + i)), d32, out + i);
  for (; i < len; i++) out[i] = in[i];
}
#endif  // HWY_TARGET == HWY_SCALAR

// Where decoding stops when no ESC comes: before a start of a sequence at
// the very end that more input may complete.
size_t DecodeEnd(const uint8_t* in, size_t len) {
  for (size_t back = 1; back <= 4 && back <= len; back++) {
    const uint8_t b = in[len - back];
    if ((b & 0xC0) == 0x80) continue;
    const size_t need = b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
    if (b >= 0xC2 && b <= 0xF4 && back < need && MaximalSubpart(in + len - back, back) == back) {
      return len - back;
    }
    break;
  }
  return len;
}

size_t DecodeNonAsciiUntilControlSeq(const uint8_t* in, size_t len, size_t p, uint32_t* out,
                                     size_t* out_count) {
  const size_t esc = FindEsc(in, p, len);
  const size_t end = esc < len ? esc : DecodeEnd(in, len);
  *out_count = p + (end > p ? DecodeUTF8(in + p, end - p, out + p) : 0);
  return end;
}

size_t DecodeAfterAscii(const uint8_t* in, size_t len, size_t p, uint32_t* out, size_t* out_count) {
  Widen(in, p, out);
  return DecodeNonAsciiUntilControlSeq(in, len, p, out, out_count);
}

size_t DecodeUTF8UntilControlSeq(const uint8_t* in, size_t len, uint32_t* out, size_t* out_count,
                                 bool* ascii) {
  const size_t p = FindEscOrHigh(in, len);
  if (p == len || in[p] == kEsc) {
    *ascii = true;
    *out_count = p;
    return p;
  }
  *ascii = false;
  return DecodeAfterAscii(in, len, p, out, out_count);
}

// NOLINTNEXTLINE(google-readability-namespace-comments)
}  // namespace HWY_NAMESPACE
}  // namespace plinket
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace plinket {
HWY_EXPORT(DecodeUTF8UntilControlSeq);
}  // namespace plinket

size_t plinket_simd_decode_utf8_until_control_seq(const uint8_t* input, size_t input_len,
                                                  uint32_t* output, size_t* output_count,
                                                  bool* ascii) {
  return HWY_DYNAMIC_DISPATCH(plinket::DecodeUTF8UntilControlSeq)(input, input_len, output,
                                                                  output_count, ascii);
}
#endif
