/*
 * Checks decoding on fixed strings and the size bound on random ones. Both go through one helper
 * that allocates exactly the promised bound, so each successful decode also tests that bound.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "engine/base/simd.h"

namespace plinket {
namespace {

ptrdiff_t decode(const std::string& in, std::string* out) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(in.data());
  out->assign(plinket_simd_base64_max_length(bytes, in.size()), '\0');
  const ptrdiff_t n = plinket_simd_base64_decode(bytes, in.size(), reinterpret_cast<uint8_t*>(out->data()));
  if (n >= 0) {
    // Compared before the resize, which would otherwise grow the string and hide a bound that is
    // too low.
    EXPECT_LE(size_t(n), out->size()) << "the bound is below the decoded size of " << in;
    out->resize(size_t(n));
  }
  return n;
}

TEST(SimdBase64, DecodesAndRejects) {
  std::string out;
  EXPECT_EQ(decode("aGVsbG8=", &out), 5);
  EXPECT_EQ(out, "hello");
  EXPECT_EQ(decode("aGVs\nbG8", &out), 5);
  EXPECT_EQ(out, "hello");
  EXPECT_EQ(decode("aGV$bG8=", &out), -1);
  // Four characters give three bytes; the fifth alone carries 6 bits, too few for another byte.
  EXPECT_EQ(decode("aGVsb", &out), -1);
  EXPECT_EQ(decode("", &out), 0);
}

// Random alphabet soup with white space and padding mixed in: whatever
// decodes fits in the bound.
TEST(SimdBase64, BoundNeverBelowTheDecodedSize) {
  static const char chars[] = "ABCxyz019+/= \n\r\t";
  int decoded = 0;
  for (uint32_t seed = 1; seed <= 3000; seed++) {
    std::mt19937 rng(seed);
    std::string in(rng() % 40, ' ');
    for (char& c : in) c = chars[rng() % (sizeof(chars) - 1)];
    std::string out;
    if (decode(in, &out) >= 0) decoded++;
  }
  // Rejected inputs prove nothing about the bound, so enough must decode.
  EXPECT_GT(decoded, 300) << "too few valid inputs to say much";
}

}  // namespace
}  // namespace plinket
