// UTF-8 validation and conversion on Highway. Validation checks whole
// vectors with the three-table lookup (each byte against the one before it,
// plus the lengths implied by the leads two and three bytes back) and leaves
// finding the exact error position to the scalar path, which is authoritative:
// it restarts at the character that straddles the first failing vector.
// Conversion builds the codepoint of every lead byte from it and the three
// bytes after it, in 32-bit lanes, and compresses the leads' lanes together.

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "pkg/simdutf/utf8.cpp"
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
result ValidateUtf8(const char* buf, size_t len) {
  return scalar::validate_utf8_with_errors(buf, len);
}
size_t ConvertValidUtf8ToUtf32(const char* buf, size_t len, uint32_t* out) {
  return scalar::convert_valid_utf8_to_utf32(buf, len, out);
}
result ConvertUtf8ToUtf32WithErrors(const char* buf, size_t len, uint32_t* out) {
  return scalar::convert_utf8_to_utf32_with_errors(buf, len, out);
}
#else

// Error bits of the byte pair (previous, current).
constexpr uint8_t kTooShort = 1 << 0;   // lead followed by ASCII or a lead
constexpr uint8_t kTooLong = 1 << 1;    // ASCII followed by a continuation
constexpr uint8_t kOverlong3 = 1 << 2;  // E0 80..9F
constexpr uint8_t kTooLarge = 1 << 3;   // F4 90..BF, F5 and up
constexpr uint8_t kSurrogate = 1 << 4;  // ED A0..BF
constexpr uint8_t kOverlong2 = 1 << 5;  // C0, C1
constexpr uint8_t kTooLarge1000 = 1 << 6;
constexpr uint8_t kOverlong4 = 1 << 6;  // F0 80..8F
constexpr uint8_t kTwoConts = 1 << 7;   // continuation after continuation
constexpr uint8_t kCarry = kTooShort | kTooLong | kTwoConts;

alignas(16) constexpr uint8_t kByte1High[16] = {
    kTooLong, kTooLong, kTooLong, kTooLong, kTooLong, kTooLong, kTooLong, kTooLong,
    kTwoConts, kTwoConts, kTwoConts, kTwoConts,
    kTooShort | kOverlong2,
    kTooShort,
    kTooShort | kOverlong3 | kSurrogate,
    kTooShort | kTooLarge | kTooLarge1000 | kOverlong4,
};

alignas(16) constexpr uint8_t kByte1Low[16] = {
    kCarry | kOverlong3 | kOverlong2 | kOverlong4,
    kCarry | kOverlong2,
    kCarry,
    kCarry,
    kCarry | kTooLarge,
    kCarry | kTooLarge | kTooLarge1000,
    kCarry | kTooLarge | kTooLarge1000,
    kCarry | kTooLarge | kTooLarge1000,
    kCarry | kTooLarge | kTooLarge1000,
    kCarry | kTooLarge | kTooLarge1000,
    kCarry | kTooLarge | kTooLarge1000,
    kCarry | kTooLarge | kTooLarge1000,
    kCarry | kTooLarge | kTooLarge1000,
    kCarry | kTooLarge | kTooLarge1000 | kSurrogate,
    kCarry | kTooLarge | kTooLarge1000,
    kCarry | kTooLarge | kTooLarge1000,
};

alignas(16) constexpr uint8_t kByte2High[16] = {
    kTooShort, kTooShort, kTooShort, kTooShort, kTooShort, kTooShort, kTooShort, kTooShort,
    kTooLong | kOverlong2 | kTwoConts | kOverlong3 | kTooLarge1000 | kOverlong4,
    kTooLong | kOverlong2 | kTwoConts | kOverlong3 | kTooLarge,
    kTooLong | kOverlong2 | kTwoConts | kSurrogate | kTooLarge,
    kTooLong | kOverlong2 | kTwoConts | kSurrogate | kTooLarge,
    kTooShort, kTooShort, kTooShort, kTooShort,
};

template <class D>
HWY_INLINE hn::Vec<D> Lookup16(D d, hn::Vec<D> index, const uint8_t* table) {
  return hn::TableLookupBytes(hn::LoadDup128(d, table), index);
}

// Non-zero lanes mark an ill-formed byte; prev1..prev3 are the input shifted
// by one to three bytes.
template <class D>
HWY_INLINE hn::Vec<D> BlockErrors(D d, hn::Vec<D> input, hn::Vec<D> prev1, hn::Vec<D> prev2,
                                  hn::Vec<D> prev3) {
  const auto byte_1_high = Lookup16(d, hn::ShiftRight<4>(prev1), kByte1High);
  const auto byte_1_low = Lookup16(d, hn::And(prev1, hn::Set(d, 0x0F)), kByte1Low);
  const auto byte_2_high = Lookup16(d, hn::ShiftRight<4>(input), kByte2High);
  const auto special = hn::And(hn::And(byte_1_high, byte_1_low), byte_2_high);
  // Only leads of three (four) bytes two (three) bytes back reach 0x80 here.
  const auto third = hn::SaturatedSub(prev2, hn::Set(d, 0xE0 - 0x80));
  const auto fourth = hn::SaturatedSub(prev3, hn::Set(d, 0xF0 - 0x80));
  const auto must_continue = hn::And(hn::Or(third, fourth), hn::Set(d, 0x80));
  return hn::Xor(must_continue, special);
}

// Where the scalar path restarts for the bytes from `pos`: at the lead of a
// character that runs into them, else at `pos`.
inline size_t CharacterStart(const uint8_t* data, size_t pos) {
  for (size_t back = 1; back <= 3 && back <= pos; back++) {
    const uint8_t b = data[pos - back];
    if ((b & 0xC0) != 0x80) return b >= 0xC0 ? pos - back : pos;
  }
  return pos;
}

inline result ScalarFrom(const uint8_t* data, size_t len, size_t pos) {
  const size_t start = CharacterStart(data, pos);
  const result r =
      scalar::validate_utf8_with_errors(reinterpret_cast<const char*>(data) + start, len - start);
  if (r.error != SUCCESS) return {r.error, start + r.count};
  return {SUCCESS, len};
}

result ValidateUtf8(const char* buf, size_t len) {
  const hn::ScalableTag<uint8_t> d;
  const size_t n = hn::Lanes(d);
  const auto* data = reinterpret_cast<const uint8_t*>(buf);
  if (len < n) return ScalarFrom(data, len, 0);

  // The first vector has no bytes before it: ASCII zeros stand in.
  HWY_ALIGN uint8_t first[HWY_MAX_BYTES + 3] = {};
  std::memcpy(first + 3, data, n);
  const auto input = hn::LoadU(d, first + 3);
  auto errors = BlockErrors(d, input, hn::LoadU(d, first + 2), hn::LoadU(d, first + 1),
                            hn::LoadU(d, first));
  if (!hn::AllTrue(d, hn::Eq(errors, hn::Zero(d)))) return ScalarFrom(data, len, 0);

  const auto high = hn::Set(d, 0x80);
  size_t pos = n;
  for (; pos + n <= len; pos += n) {
    const auto cur = hn::LoadU(d, data + pos);
    if (hn::AllTrue(d, hn::Eq(hn::And(cur, high), hn::Zero(d)))) {
      // ASCII: fine unless a sequence before it is still waiting for bytes.
      if (data[pos - 1] >= 0xC0 || data[pos - 2] >= 0xE0 || data[pos - 3] >= 0xF0) break;
      continue;
    }
    errors = BlockErrors(d, cur, hn::LoadU(d, data + pos - 1), hn::LoadU(d, data + pos - 2),
                         hn::LoadU(d, data + pos - 3));
    if (!hn::AllTrue(d, hn::Eq(errors, hn::Zero(d)))) break;
  }
  return ScalarFrom(data, len, pos);
}

size_t ConvertValidUtf8ToUtf32(const char* buf, size_t len, uint32_t* out) {
  const hn::ScalableTag<uint8_t> d8;
  const hn::ScalableTag<uint32_t> d32;
  const hn::Rebind<uint8_t, decltype(d32)> d8q;
  const size_t n8 = hn::Lanes(d8);
  const size_t n32 = hn::Lanes(d32);
  const auto* data = reinterpret_cast<const uint8_t*>(buf);

  const auto high = hn::Set(d8, 0x80);
  const auto low6 = hn::Set(d32, 0x3F);
  size_t pos = 0;
  size_t written = 0;
  // Three bytes of look-ahead past the vector for the last lead's sequence.
  while (pos + n8 + 3 <= len) {
    const auto v = hn::LoadU(d8, data + pos);
    if (hn::AllTrue(d8, hn::Eq(hn::And(v, high), hn::Zero(d8)))) {
      for (size_t k = 0; k < n8; k += n32) {
        hn::StoreU(hn::PromoteTo(d32, hn::LoadU(d8q, data + pos + k)), d32, out + written + k);
      }
      written += n8;
      pos += n8;
      continue;
    }
    for (size_t k = 0; k < n8; k += n32) {
      const uint8_t* p = data + pos + k;
      const auto c0 = hn::PromoteTo(d32, hn::LoadU(d8q, p));
      const auto c1 = hn::And(hn::PromoteTo(d32, hn::LoadU(d8q, p + 1)), low6);
      const auto c2 = hn::And(hn::PromoteTo(d32, hn::LoadU(d8q, p + 2)), low6);
      const auto c3 = hn::And(hn::PromoteTo(d32, hn::LoadU(d8q, p + 3)), low6);
      const auto two = hn::Or(hn::ShiftLeft<6>(hn::And(c0, hn::Set(d32, 0x1F))), c1);
      const auto three = hn::Or(hn::ShiftLeft<12>(hn::And(c0, hn::Set(d32, 0x0F))),
                                hn::Or(hn::ShiftLeft<6>(c1), c2));
      const auto four = hn::Or(hn::Or(hn::ShiftLeft<18>(hn::And(c0, hn::Set(d32, 0x07))),
                                      hn::ShiftLeft<12>(c1)),
                               hn::Or(hn::ShiftLeft<6>(c2), c3));
      auto cp = hn::IfThenElse(hn::Lt(c0, hn::Set(d32, 0xF0)), three, four);
      cp = hn::IfThenElse(hn::Lt(c0, hn::Set(d32, 0xE0)), two, cp);
      cp = hn::IfThenElse(hn::Lt(c0, hn::Set(d32, 0x80)), c0, cp);
      const auto lead = hn::Ne(hn::And(c0, hn::Set(d32, 0xC0)), hn::Set(d32, 0x80));
      written += hn::CompressStore(cp, lead, d32, out + written);
    }
    pos += n8;
  }
  // Continuation bytes here belong to a lead the vectors already converted.
  while (pos < len && (data[pos] & 0xC0) == 0x80) pos++;
  return written + scalar::convert_valid_utf8_to_utf32(buf + pos, len - pos, out + written);
}

result ConvertUtf8ToUtf32WithErrors(const char* buf, size_t len, uint32_t* out) {
  const result valid = ValidateUtf8(buf, len);
  if (valid.error != SUCCESS) {
    ConvertValidUtf8ToUtf32(buf, valid.count, out);
    return valid;
  }
  return {SUCCESS, ConvertValidUtf8ToUtf32(buf, len, out)};
}
#endif  // HWY_TARGET == HWY_SCALAR

// NOLINTNEXTLINE(google-readability-namespace-comments)
}  // namespace HWY_NAMESPACE
}  // namespace simdutf
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace simdutf {

HWY_EXPORT(ValidateUtf8);
HWY_EXPORT(ConvertValidUtf8ToUtf32);
HWY_EXPORT(ConvertUtf8ToUtf32WithErrors);

result validate_utf8_with_errors(const char* buf, size_t len) noexcept {
  return HWY_DYNAMIC_DISPATCH(ValidateUtf8)(buf, len);
}

result convert_utf8_to_utf32_with_errors(const char* buf, size_t len, uint32_t* out) noexcept {
  return HWY_DYNAMIC_DISPATCH(ConvertUtf8ToUtf32WithErrors)(buf, len, out);
}

size_t convert_valid_utf8_to_utf32(const char* buf, size_t len, uint32_t* out) noexcept {
  return HWY_DYNAMIC_DISPATCH(ConvertValidUtf8ToUtf32)(buf, len, out);
}

}  // namespace simdutf
#endif
