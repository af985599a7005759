/*
 * Checks the compositing kernels first against hand-worked pixels and then against each other on
 * random input. The fixed cases fill all lanes of a block with one pixel and read back a single
 * lane. The random tests draw premultiplied pixels from Blocks and compare vector with scalar
 * forms on each runnable target, and single pixels with block lanes. A last test checks that
 * integer results are still valid premultiplied pixels.
 */
#include "engine/raster/composite_operator.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <random>

#include "pkg/highway/target_override.h"

namespace plinket::raster {
namespace {

using Op = CompositeOperator;

// Every lane of both blocks set to one pixel.
struct IntCase {
  Op op;
  // Source comes before destination here, while the kernels take the destination first.
  IntPixel src, dst, expected;
};

IntBlock filled(IntPixel p) {
  IntBlock b;
  for (int ch = 0; ch < 4; ch++) {
    for (int i = 0; i < kLanes; i++) b.c[ch][i] = p.c[ch];
  }
  return b;
}

FloatBlock filled_float(std::array<float, 4> p) {
  FloatBlock b;
  for (int ch = 0; ch < 4; ch++) {
    for (int i = 0; i < kLanes; i++) b.c[ch][i] = p[size_t(ch)];
  }
  return b;
}

TEST(CompositeBlockInt, QuotientsTruncateAndOverlayChoosesItsBranchPerChannel) {
  // src_in: 200·200 = 40000, and 40000 ÷ 255 = 156.9 truncates to 156. Overlay: 2·64 equals the
  // destination alpha 128, so the tie takes the multiply branch, 13 + 49 + 50 = 112.
  const IntCase cases[] = {
      {Op::src_in, {{200, 0, 0, 255}}, {{0, 0, 0, 200}}, {{156, 0, 0, 200}}},  // 157 if it rounded
      {Op::src_over, {{100, 100, 100, 128}}, {{200, 200, 200, 255}}, {{199, 199, 199, 255}}},
      {Op::src_over, {{10, 20, 30, 255}}, {{90, 80, 70, 100}}, {{10, 20, 30, 255}}},
      {Op::plus, {{200, 200, 200, 200}}, {{100, 0, 0, 100}}, {{255, 200, 200, 255}}},
      {Op::overlay, {{100, 100, 100, 200}}, {{64, 64, 64, 128}}, {{112, 112, 112, 228}}},
      {Op::clear, {{9, 9, 9, 9}}, {{9, 9, 9, 9}}, {{0, 0, 0, 0}}},
      {Op::color_dodge, {{9, 9, 9, 9}}, {{9, 9, 9, 9}}, {{0, 0, 0, 0}}},  // float-only: zeros
  };
  for (const IntCase& c : cases) {
    const IntBlock r = composite_block_int(filled(c.dst), filled(c.src), c.op);
    for (int ch = 0; ch < 4; ch++) EXPECT_EQ(r.c[ch][7], c.expected.c[ch]) << int(c.op) << " channel " << ch;
    // Run as well because composite_pixel_int computes src and src_over by its own code, not
    // through the table.
    const IntPixel one = composite_pixel_int(c.dst, c.src, c.op);
    for (int ch = 0; ch < 4; ch++) EXPECT_EQ(one.c[ch], c.expected.c[ch]) << int(c.op) << " channel " << ch;
  }
}

TEST(CompositeBlockFloat, BlendModesOverNothingReturnTheSource) {
  const FloatBlock zero = filled_float({0, 0, 0, 0});
  const FloatBlock src = filled_float({0.25f, 0.5f, 0.75f, 0.75f});
  // Starts at multiply, since earlier operators such as src_in do not return the source over an
  // empty destination. With da 0 the modes that compute dc ÷ da meet 0 ÷ 0, so this also covers
  // their NaN handling.
  for (int op = int(Op::multiply); op < kCompositeOperatorCount; op++) {
    const FloatBlock r = composite_block_float(zero, src, Op(op));
    for (int ch = 0; ch < 4; ch++) EXPECT_EQ(r.c[ch][3], src.c[ch][3]) << op << " channel " << ch;
  }
}

TEST(CompositeBlockFloat, GuardedCasesOfDodgeBurnAndSoftLight) {
  const float da = 0.5f, sa = 0.75f;
  struct Case {
    Op op;
    float sc, dc, da, expected;
  };
  // The expected values are written with the kernel's own grouping, so that exact comparison
  // holds. The second row is 0.0625 + (0.375 + 0.375) = 0.8125.
  const Case cases[] = {
      {Op::color_dodge, sa, 0, da, (1 - da) * sa},
      {Op::color_dodge, sa, 0.25f, da, 0.25f * (1 - sa) + ((1 - da) * sa + da * sa)},
      {Op::color_burn, 0, da, da, da * sa + da * (1 - sa)},
      {Op::color_burn, 0, 0.25f, da, 0.25f * (1 - sa)},
      {Op::soft_light, 0.3f, 0, 0, 0.3f},
  };
  for (const Case& c : cases) {
    const FloatBlock r = composite_block_float(filled_float({c.dc, c.dc, c.dc, c.da}), filled_float({c.sc, c.sc, c.sc, sa}), c.op);
    EXPECT_EQ(r.c[1][0], c.expected) << int(c.op);
    EXPECT_FALSE(std::isnan(r.c[1][0]));
  }
}

// A grey source has no saturation range, so set_sat returns zeros and the shift alone gives each
// channel the target: 0.362·0.5 = 0.181.
TEST(CompositeBlockFloat, HueOfAGreySourceIsTheDestinationsLuminosity) {
  const float sa = 0.5f;
  const FloatBlock dst = filled_float({0.2f, 0.4f, 0.6f, 1});
  const FloatBlock r = composite_block_float(dst, filled_float({0.3f, 0.3f, 0.3f, sa}), Op::hue);
  const float lum = (0.2f * 0.3f + 0.4f * 0.59f) + 0.6f * 0.11f;
  // Takes off the destination's uncovered share. The source's share is zero because the
  // destination is opaque. The subtraction rounds, hence the tolerant comparison.
  EXPECT_FLOAT_EQ(r.c[0][0] - 0.2f * (1 - sa), lum * sa);
  EXPECT_FLOAT_EQ(r.c[2][0] - 0.6f * (1 - sa), lum * sa);
}

// Random valid premultiplied pixels, with the edge values 0 and 255 often.
struct Blocks {
  // The fixed seed gives each new Blocks the same sequence, so a failure can be repeated.
  std::mt19937 rng{12345};

  // Draws from 0 to limit inclusive, with 0 and limit each forced in one draw of eight.
  uint16_t value(uint16_t limit) {
    const uint32_t pick = rng() % 8;
    if (pick == 0) return 0;
    if (pick == 1) return limit;
    return uint16_t(rng() % (uint32_t(limit) + 1));
  }

  IntBlock int_block() {
    IntBlock b;
    for (int i = 0; i < kLanes; i++) {
      // Alpha is drawn first because it is the upper limit for the colours.
      b.c[3][i] = value(255);
      for (int ch = 0; ch < 3; ch++) b.c[ch][i] = value(b.c[3][i]);
    }
    return b;
  }

  FloatBlock float_block() {
    FloatBlock b;
    std::uniform_real_distribution<float> unit(0, 1);
    for (int i = 0; i < kLanes; i++) {
      // About half the lanes hold multiples of 1/255, where equalities such as sc = sa occur
      // often; the others are spread over the unit range.
      const bool exact = rng() % 2 == 0;
      b.c[3][i] = exact ? float(value(255)) / 255.0f : unit(rng);
      for (int ch = 0; ch < 3; ch++) {
        // Converting alpha back to 8 bits truncates, which can only lower the limit, so the colour
        // stays within alpha.
        b.c[ch][i] = exact ? float(value(uint16_t(b.c[3][i] * 255.0f))) / 255.0f : b.c[3][i] * unit(rng);
      }
    }
    return b;
  }
};

TEST(CompositeKernels, VectorFormsMatchTheScalarFormsBitForBitOnEveryTarget) {
  for (int64_t target : highway::runnable_targets()) {
    // Must come before the kernel calls, because the vector entry points pick their target at run
    // time.
    highway::ScopedTargetForTest forced(target);
    Blocks blocks;
    for (int round = 0; round < 300; round++) {
      const IntBlock di = blocks.int_block(), si = blocks.int_block();
      const FloatBlock df = blocks.float_block(), sf = blocks.float_block();
      for (int op = 0; op < kCompositeOperatorCount; op++) {
        // The integer kernel has only zeros for the float-only operators; the float kernel below
        // is compared for all 28.
        if (!composite_operator_needs_float(Op(op))) {
          const IntBlock v = composite_block_int(di, si, Op(op));
          const IntBlock s = composite_block_int_scalar(di, si, Op(op));
          ASSERT_EQ(0, std::memcmp(&v, &s, sizeof v)) << "target " << target << " int op " << op;
        }
        const FloatBlock v = composite_block_float(df, sf, Op(op));
        const FloatBlock s = composite_block_float_scalar(df, sf, Op(op));
        // Comparing bytes is stricter than ==: it tells -0 from 0 and also compares NaN bits.
        ASSERT_EQ(0, std::memcmp(&v, &s, sizeof v)) << "target " << target << " float op " << op;
      }
    }
  }
}

TEST(CompositeKernels, SinglePixelsMatchTheirBlockLanes) {
  Blocks blocks;
  for (int round = 0; round < 100; round++) {
    const IntBlock d = blocks.int_block(), s = blocks.int_block();
    for (int op = 0; op < kCompositeOperatorCount; op++) {
      const IntBlock r = composite_block_int_scalar(d, s, Op(op));
      for (int i = 0; i < kLanes; i++) {
        // Gathers lane i from the four channel arrays into one pixel.
        const IntPixel one = composite_pixel_int({{d.c[0][i], d.c[1][i], d.c[2][i], d.c[3][i]}},
                                                 {{s.c[0][i], s.c[1][i], s.c[2][i], s.c[3][i]}}, Op(op));
        for (int ch = 0; ch < 4; ch++) ASSERT_EQ(one.c[ch], r.c[ch][i]) << "op " << op << " lane " << i;
      }
    }
  }
}

TEST(CompositeKernels, IntegerResultsOfValidPixelsStayValid) {
  Blocks blocks;
  for (int round = 0; round < 300; round++) {
    const IntBlock d = blocks.int_block(), s = blocks.int_block();
    for (int op = 0; op < kCompositeOperatorCount; op++) {
      const IntBlock r = composite_block_int(d, s, Op(op));
      for (int i = 0; i < kLanes; i++) {
        // An unsigned subtraction that went below zero would show up here as a value near 65535.
        ASSERT_LE(r.c[3][i], 255) << op;
        for (int ch = 0; ch < 3; ch++) ASSERT_LE(r.c[ch][i], r.c[3][i]) << op << " lane " << i;
      }
    }
  }
}

}  // namespace
}  // namespace plinket::raster
