// UTF-8 validation and conversion on Highway. Validation checks whole
// vectors with the three-table lookup (each byte against the one before it,
// plus the lengths implied by the leads two and three bytes back) and leaves
// finding the exact error position to the scalar path, which is authoritative:
// it restarts at the character that straddles the first failing vector.
// Conversion takes the run of ASCII, two- or three-byte characters at the
// start of each 16-byte block with one byte shuffle into 32-bit lanes.

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "pkg/simdutf/utf8.cpp"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

#include <bit>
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

// The lanes of `mask` as bits, lane 0 lowest.
template <class D, class M>
HWY_INLINE uint32_t MaskBits16(D d, M mask) {
  uint8_t bits[8] = {};
  hn::StoreMaskBits(d, mask, bits);
  return uint32_t{bits[0]} | (uint32_t{bits[1]} << 8);
}

// Per 32-bit lane the bytes of one three-byte character, last byte lowest;
// 0x80 gives 0.
alignas(16) constexpr uint8_t kThree[16] = {2, 1, 0, 0x80, 5, 4, 3, 0x80, 8, 7, 6, 0x80, 11, 10, 9, 0x80};
// The lead byte of each character of a block of four three-byte ones;
// valid input makes the bytes between them continuation bytes.
alignas(16) constexpr uint8_t kLeadMask[16] = {0xF0, 0, 0, 0xF0, 0, 0, 0xF0, 0, 0, 0xF0};
alignas(16) constexpr uint8_t kLeadThree[16] = {0xE0, 0, 0, 0xE0, 0, 0, 0xE0, 0, 0, 0xE0};

// The codepoints of the four three-byte characters of each 128-bit block.
template <class D8>
HWY_INLINE hn::Vec<hn::Repartition<uint32_t, D8>> DecodeThree(D8 d8, hn::Vec<D8> v) {
  const hn::Repartition<uint32_t, D8> d32;
  const auto x = hn::BitCast(d32, hn::TableLookupBytesOr0(v, hn::LoadDup128(d8, kThree)));
  return hn::Or(hn::And(x, hn::Set(d32, 0x3F)),
                hn::Or(hn::And(hn::ShiftRight<2>(x), hn::Set(d32, 0xFC0)),
                       hn::And(hn::ShiftRight<4>(x), hn::Set(d32, 0xF000))));
}

// Where vectors hold two 128-bit blocks, CJK text takes eight three-byte
// characters a step, the twelve bytes of four in each block.
#if HWY_ARCH_X86 && HWY_TARGET <= HWY_AVX2
using ThreeByteTag = hn::Full256<uint8_t>;
HWY_INLINE hn::Vec<ThreeByteTag> LoadThreeByteBlocks(ThreeByteTag d, const uint8_t* p) {
  const hn::Full128<uint8_t> half;
  return hn::Combine(d, hn::LoadU(half, p + 12), hn::LoadU(half, p));
}
#else
using ThreeByteTag = hn::Full128<uint8_t>;
HWY_INLINE hn::Vec<ThreeByteTag> LoadThreeByteBlocks(ThreeByteTag d, const uint8_t* p) {
  return hn::LoadU(d, p);
}
#endif

// Runs of three-byte characters from `pos` on, a step while every block
// holds four, with no mask bits to read: the new position; `written` grows
// by the codepoints stored.
HWY_INLINE size_t ConvertThreeByteRuns(const uint8_t* data, size_t pos, size_t len, uint32_t* out,
                                       size_t& written) {
  const ThreeByteTag d8;
  const hn::Repartition<uint32_t, ThreeByteTag> d32;
  const size_t blocks = hn::Lanes(d8) / 16;
  const auto lead_mask = hn::LoadDup128(d8, kLeadMask);
  const auto lead_three = hn::LoadDup128(d8, kLeadThree);
  // The last block loads 16 bytes from its start.
  while (pos + 12 * blocks + 4 <= len) {
    const auto v = LoadThreeByteBlocks(d8, data + pos);
    if (!hn::AllTrue(d8, hn::Eq(hn::And(v, lead_mask), lead_three))) break;
    hn::StoreU(DecodeThree(d8, v), d32, out + written);
    written += 4 * blocks;
    pos += 12 * blocks;
  }
  return pos;
}

// Runs of characters of one length fill a 16-byte block: each step converts
// the run of ASCII, two- or three-byte characters at its start with one
// shuffle and stores whole vectors (the output always trails the input by at
// least the bytes of the block). Any other character takes one scalar step.
size_t ConvertValidUtf8ToUtf32(const char* buf, size_t len, uint32_t* out) {
  const hn::Full128<uint8_t> d8;
  const hn::Full128<uint32_t> d32;
  const hn::Full32<uint8_t> d8q;
  const auto* data = reinterpret_cast<const uint8_t*>(buf);
  alignas(16) static constexpr uint8_t kTwoLow[16] = {1, 0, 0x80, 0x80, 3, 2, 0x80, 0x80,
                                                      5, 4, 0x80, 0x80, 7, 6, 0x80, 0x80};
  alignas(16) static constexpr uint8_t kTwoHigh[16] = {9, 8, 0x80, 0x80, 11, 10, 0x80, 0x80,
                                                       13, 12, 0x80, 0x80, 15, 14, 0x80, 0x80};
  const auto two_low_index = hn::Load(d8, kTwoLow);
  const auto two_high_index = hn::Load(d8, kTwoHigh);
  const auto lead_mask = hn::Load(d8, kLeadMask);
  const auto lead_three = hn::Load(d8, kLeadThree);
  size_t pos = 0;
  size_t written = 0;
  while (pos + 16 <= len) {
    pos = ConvertThreeByteRuns(data, pos, len, out, written);
    if (pos + 16 > len) break;
    const auto v = hn::LoadU(d8, data + pos);
    if (hn::AllTrue(d8, hn::Eq(hn::And(v, lead_mask), lead_three))) {
      hn::StoreU(DecodeThree(d8, v), d32, out + written);
      written += 4;
      pos += 12;
      continue;
    }
    const uint32_t ascii = MaskBits16(d8, hn::Eq(hn::And(v, hn::Set(d8, 0x80)), hn::Zero(d8)));
    if (ascii & 1) {
      for (size_t k = 0; k < 16; k += 4) {
        hn::StoreU(hn::PromoteTo(d32, hn::LoadU(d8q, data + pos + k)), d32, out + written + k);
      }
      const size_t run = size_t(std::countr_one(ascii));
      written += run;
      pos += run;
      continue;
    }
    const uint32_t lead3 = MaskBits16(d8, hn::Eq(hn::And(v, hn::Set(d8, 0xF0)), hn::Set(d8, 0xE0)));
    if (lead3 & 1) {
      hn::StoreU(DecodeThree(d8, v), d32, out + written);
      size_t run = (lead3 & 0x249) == 0x249 ? 4 : 1;
      while (run < 4 && ((lead3 >> (3 * run)) & 1)) run++;
      written += run;
      pos += 3 * run;
      continue;
    }
    const uint32_t lead2 = MaskBits16(d8, hn::Eq(hn::And(v, hn::Set(d8, 0xE0)), hn::Set(d8, 0xC0)));
    if (lead2 & 1) {
      const auto two = [&](hn::Vec<decltype(d8)> index) {
        const auto x = hn::BitCast(d32, hn::TableLookupBytesOr0(v, index));
        return hn::Or(hn::And(x, hn::Set(d32, 0x3F)), hn::And(hn::ShiftRight<2>(x), hn::Set(d32, 0x7C0)));
      };
      hn::StoreU(two(two_low_index), d32, out + written);
      hn::StoreU(two(two_high_index), d32, out + written + 4);
      size_t run = (lead2 & 0x5555) == 0x5555 ? 8 : 1;
      while (run < 8 && ((lead2 >> (2 * run)) & 1)) run++;
      written += run;
      pos += 2 * run;
      continue;
    }
    const uint8_t lead = data[pos];
    const size_t need = lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    written += scalar::convert_valid_utf8_to_utf32(buf + pos, need, out + written);
    pos += need;
  }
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
