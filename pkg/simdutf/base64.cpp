// Base64 decoding on Highway. Runs of 16 alphabet characters (four whole
// chunks) decode as one vector into 12 bytes; a vector holding anything else
// (white space, an invalid byte) hands one chunk to the scalar rules, and the
// last partial vector goes to the scalar tail decoder, so the results are the
// scalar path's to the byte.

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "pkg/simdutf/base64.cpp"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

#include <cstring>

#include "pkg/simdutf/scalar.h"
#include "pkg/simdutf/simdutf.h"

HWY_BEFORE_NAMESPACE();
namespace simdutf {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

#if HWY_TARGET == HWY_SCALAR
// The fallback target has one lane per vector: it is the scalar path.
result Base64TailDecode(const char* input, size_t length, char* output) {
  return scalar::base64_tail_decode(input, length, output);
}
#else

// Big-endian byte order of each 24-bit group, packed into the first 12 bytes.
alignas(16) constexpr uint8_t kPack[16] = {2, 1, 0, 6, 5, 4, 10, 9, 8, 14, 13, 12, 0, 0, 0, 0};

// Decodes 16 alphabet characters into 12 bytes, or returns false (writing
// nothing) when any of them is not in the alphabet.
HWY_INLINE bool DecodeBlock(const uint8_t* src, uint8_t* dst) {
  const hn::FixedTag<int8_t, 16> d;
  const hn::FixedTag<uint8_t, 16> du;
  const hn::Repartition<uint32_t, decltype(du)> d32;
  const auto v = hn::BitCast(d, hn::LoadU(du, src));
  // Bytes from 0x80 are negative and fall in no range.
  const auto in_range = [&](int8_t lo, int8_t hi) {
    return hn::And(hn::Gt(v, hn::Set(d, int8_t(lo - 1))), hn::Lt(v, hn::Set(d, int8_t(hi + 1))));
  };
  const auto upper = in_range('A', 'Z');
  const auto lower = in_range('a', 'z');
  const auto digit = in_range('0', '9');
  const auto plus = hn::Eq(v, hn::Set(d, '+'));
  const auto slash = hn::Eq(v, hn::Set(d, '/'));
  const auto valid = hn::Or(hn::Or(hn::Or(upper, lower), digit), hn::Or(plus, slash));
  if (!hn::AllTrue(d, valid)) return false;

  auto values = hn::IfThenElseZero(upper, hn::Sub(v, hn::Set(d, 'A')));
  values = hn::Or(values, hn::IfThenElseZero(lower, hn::Sub(v, hn::Set(d, 'a' - 26))));
  values = hn::Or(values, hn::IfThenElseZero(digit, hn::Add(v, hn::Set(d, 52 - '0'))));
  values = hn::Or(values, hn::IfThenElseZero(plus, hn::Set(d, 62)));
  values = hn::Or(values, hn::IfThenElseZero(slash, hn::Set(d, 63)));

  // Each 32-bit lane holds one chunk, its first character in the low byte.
  const auto x = hn::BitCast(d32, values);
  const auto mask6 = hn::Set(d32, 0x3F);
  const auto bits = hn::Or(
      hn::Or(hn::ShiftLeft<18>(hn::And(x, mask6)),
             hn::ShiftLeft<12>(hn::And(hn::ShiftRight<8>(x), mask6))),
      hn::Or(hn::ShiftLeft<6>(hn::And(hn::ShiftRight<16>(x), mask6)), hn::ShiftRight<24>(x)));
  const auto packed = hn::TableLookupBytes(hn::BitCast(du, bits), hn::Load(du, kPack));
  HWY_ALIGN uint8_t out[16];
  hn::Store(packed, du, out);
  std::memcpy(dst, out, 12);
  return true;
}

result Base64TailDecode(const char* input, size_t length, char* output) {
  const auto* src = reinterpret_cast<const uint8_t*>(input);
  auto* dst = reinterpret_cast<uint8_t*>(output);
  size_t pos = 0;
  size_t written = 0;
  while (pos + 16 <= length) {
    if (DecodeBlock(src + pos, dst + written)) {
      pos += 16;
      written += 12;
      continue;
    }
    // One chunk by the scalar rules, then back to whole vectors.
    uint8_t chunk[4];
    size_t have = 0;
    size_t end = pos;
    while (have < 4 && end < length) {
      const uint8_t value = scalar::base64_value(src[end]);
      if (value == scalar::kBase64Invalid) return {INVALID_BASE64_CHARACTER, end};
      if (value != scalar::kBase64Space) chunk[have++] = value;
      end++;
    }
    if (have < 4) break;
    const uint32_t bits = (uint32_t(chunk[0]) << 18) | (uint32_t(chunk[1]) << 12) |
                          (uint32_t(chunk[2]) << 6) | chunk[3];
    dst[written++] = uint8_t(bits >> 16);
    dst[written++] = uint8_t(bits >> 8);
    dst[written++] = uint8_t(bits);
    pos = end;
  }
  const result rest = scalar::base64_tail_decode(input + pos, length - pos, output + written);
  if (rest.error == INVALID_BASE64_CHARACTER) return {rest.error, pos + rest.count};
  return {rest.error, written + rest.count};
}
#endif  // HWY_TARGET == HWY_SCALAR

// NOLINTNEXTLINE(google-readability-namespace-comments)
}  // namespace HWY_NAMESPACE
}  // namespace simdutf
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace simdutf {

HWY_EXPORT(Base64TailDecode);

size_t maximal_binary_length_from_base64(const char* input, size_t length) noexcept {
  size_t padding = 0;
  if (length > 0 && input[length - 1] == '=') {
    padding++;
    if (length > 1 && input[length - 2] == '=') padding++;
  }
  const size_t actual = length - padding;
  if (actual % 4 <= 1) return actual / 4 * 3;
  return actual / 4 * 3 + actual % 4 - 1;
}

result base64_to_binary(const char* input, size_t length, char* output) noexcept {
  const scalar::Base64Padding padding = scalar::base64_cut_padding(input, length);
  if (padding.length == 0) {
    if (padding.equal_signs > 0) return {INVALID_BASE64_CHARACTER, padding.equal_location};
    return {SUCCESS, 0};
  }
  const result decoded = HWY_DYNAMIC_DISPATCH(Base64TailDecode)(input, padding.length, output);
  return scalar::base64_check_padding(decoded, padding);
}

}  // namespace simdutf
#endif
