/*
 * Compares the hand-written rounding helpers with std::round over random and borderline inputs,
 * then pins a few exact results. The generators have fixed seeds, so a failure repeats on the next
 * run.
 */
#include "engine/raster/float_ops.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <random>

namespace plinket::raster {
namespace {

uint32_t reference(float v) {
  const float r = std::round(v * 255.0f);
  // Written as a negation so that NaN also gives 0. Both range checks come before the cast, which
  // is undefined for values outside uint32_t.
  if (!(r > 0.0f)) return 0;
  if (r >= 4294967296.0f) return UINT32_MAX;
  return uint32_t(r);
}

TEST(FloatOps, QuantisingRoundsHalvesAwayFromZeroLikeStdRound) {
  std::mt19937 rng(7);
  for (int i = 0; i < 1000000; i++) {
    // Random bit patterns reach infinities, NaNs and subnormals as well as ordinary values.
    const float v = std::bit_cast<float>(uint32_t(rng()));
    ASSERT_EQ(quantise_255(v), reference(v)) << v;
  }
  // Every halfway product and its neighbours on both sides.
  for (int k = 0; k < 512; k++) {
    const float half = (float(k) + 0.5f) / 255.0f;
    for (float v : {std::nextafter(half, 0.0f), half, std::nextafter(half, 2.0f)}) {
      ASSERT_EQ(quantise_255(v), reference(v)) << v;
    }
  }
  EXPECT_EQ(quantise_255(0.5f), 128u);
  EXPECT_EQ(quantise_255(std::nanf("")), 0u);
  EXPECT_EQ(quantise_255(-0.25f), 0u);
}

TEST(FloatOps, RoundingToIntegersGoesHalfAwayFromZeroAndSaturates) {
  std::mt19937_64 rng(11);
  std::uniform_real_distribution<double> wide(-3e9, 3e9), near(-20, 20);
  for (int i = 0; i < 200000; i++) {
    // The third value is a multiple of one half, so exact ties turn up often.
    for (double v : {wide(rng), near(rng), std::round(near(rng) * 2) / 2}) {
      const double r = std::clamp(std::round(v), -2147483648.0, 2147483647.0);
      ASSERT_EQ(round_to_int32(v), int32_t(r)) << v;
    }
  }
  EXPECT_EQ(round_to_int32(2.5), 3);
  EXPECT_EQ(round_to_int32(-2.5), -3);
  // The largest double below one half: adding 0.5 and truncating would wrongly give 1.
  EXPECT_EQ(round_to_int32(0.49999999999999994), 0);
  EXPECT_EQ(round_to_int32(std::nan("")), INT32_MIN);
}

TEST(FloatOps, MinAndMaxReturnTheOtherOperandOfANan) {
  const float nan = std::nanf("");
  EXPECT_EQ(min_num(nan, 2.0f), 2.0f);
  EXPECT_EQ(max_num(3.0f, nan), 3.0f);
  EXPECT_EQ(clamp01(nan), 1.0f);
  EXPECT_EQ(clamp01(-4.0f), 0.0f);
}

}  // namespace
}  // namespace plinket::raster
