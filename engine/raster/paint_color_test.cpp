/*
 * Checks interpolation, conversion and input handling of colours against values worked out by
 * hand. Interpolation tests put one colour pair in lane 0 of a `Pair`, run the integer or the
 * float span over all lanes and read lane 0 back. The integer span is compared as premultiplied
 * 0..255 values and the float span as straight alpha, so one pair can have different expected
 * colours in each. The remaining tests call the single-colour functions directly.
 */
#include "engine/raster/paint_color.h"

#include <gtest/gtest.h>

#include <cmath>

namespace plinket::raster {
namespace {

PaintColor linear(float r, float g, float b, float a) { return {{r, g, b, a}, ColorSpace::linear_rgb}; }

// Lane 0 interpolates the pair; the other lanes carry no pixel.
struct Pair {
  // Value-initialised colours have alpha 0, so lanes 1 and up interpolate between two transparent
  // colours.
  PaintColors first{}, second{};
  LaneParameters t{};
  Pair(PaintColor a, PaintColor b, float at) {
    first[0] = a;
    second[0] = b;
    t[0] = at;
  }
};

TEST(PaintColor, LinearInterpolationIsPremultipliedAndQuantisedWithoutDividing) {
  const Pair p(linear(1, 0, 0, 1), linear(0, 0, 1, 0), 0.5f);
  const IntBlock i = interpolate_span_int(ColorSpace::linear_rgb, HueMethod::shorter, p.first, p.second, p.t);
  // Blue has alpha 0 and adds nothing once premultiplied: red and alpha are both 0.5, and 0.5 ×
  // 255 = 127.5 rounds to 128.
  EXPECT_EQ((std::array{i.c[0][0], i.c[1][0], i.c[2][0], i.c[3][0]}), (std::array<uint16_t, 4>{128, 0, 0, 128}));
  const FloatBlock f = interpolate_span_float(ColorSpace::linear_rgb, HueMethod::shorter, p.first, p.second, p.t);
  // Straight alpha divides the 0.5 alpha out again, so red returns to full 1.
  EXPECT_EQ((std::array{f.c[0][0], f.c[1][0], f.c[2][0], f.c[3][0]}), (std::array<float, 4>{1, 0, 0, 0.5f}));
  // Empty lanes come out transparent black.
  EXPECT_EQ((std::array{i.c[0][9], i.c[3][9]}), (std::array<uint16_t, 2>{0, 0}));
}

TEST(PaintColor, TransparentColoursGiveTransparentBlackInEverySpace) {
  // Both ends carry colour under zero alpha. Dividing by the interpolated alpha of 0 would give
  // NaN, which fails the comparisons with 0 below.
  const Pair p(linear(1, 0.5f, 0, 0), PaintColor{{120, 1, 0.5f, 0}, ColorSpace::hsl}, 0.3f);
  for (ColorSpace space : {ColorSpace::linear_rgb, ColorSpace::srgb, ColorSpace::hsl}) {
    const IntBlock i = interpolate_span_int(space, HueMethod::shorter, p.first, p.second, p.t);
    const FloatBlock f = interpolate_span_float(space, HueMethod::shorter, p.first, p.second, p.t);
    for (int ch = 0; ch < 4; ch++) {
      EXPECT_EQ(i.c[ch][0], 0) << int(space);
      EXPECT_EQ(f.c[ch][0], 0) << int(space);
    }
  }
}

TEST(PaintColor, RgbAndHslConvertBothWays) {
  EXPECT_EQ(rgb_to_hsl({1, 0, 0, 1}), (Float4{0, 1, 0.5f, 1}));
  EXPECT_EQ(hsl_to_rgb({120, 1, 0.5f, 1}), (Float4{0, 1, 0, 1}));
  EXPECT_EQ(rgb_to_hsl({0.5f, 0.5f, 0.5f, 1})[0], 0);  // achromatic: the red hue
  // 0.5 to the power 2.2 is about 0.2176.
  EXPECT_NEAR(paint_color_to_linear({{0.5f, 0, 1, 1}, ColorSpace::srgb})[0], 0.2176f, 1e-4f);
}

TEST(PaintColor, InputsClampAndWrapHues) {
  struct Case {
    PaintColorInput in;
    Float4 expected;
  };
  const float nan = std::nanf("");
  // A hue of exactly 360 is kept, while 720 wraps to 0 and -90 to 270. Other components clamp to
  // 0..1 with NaN read as 1, and the `srgb` case ignores its fourth value, 0.1, for alpha 1.
  const Case cases[] = {
      {{PaintColorInputKind::hsl, {360, 0.5f, 0.5f}}, {360, 0.5f, 0.5f, 1}},
      {{PaintColorInputKind::hsl, {720, 0.5f, 0.5f}}, {0, 0.5f, 0.5f, 1}},
      {{PaintColorInputKind::hsla, {-90, nan, 2, -1}}, {270, 1, 1, 0}},
      {{PaintColorInputKind::rgba, {-1, 2, nan, 0.5f}}, {0, 1, 1, 0.5f}},
      {{PaintColorInputKind::srgb, {0.25f, 0.5f, 0.75f, 0.1f}}, {0.25f, 0.5f, 0.75f, 1}},
  };
  for (const Case& c : cases) {
    const PaintColor p = paint_color_from_input(c.in);
    EXPECT_EQ((Float4{p.c[0], p.c[1], p.c[2], p.c[3]}), c.expected) << int(c.in.kind);
  }
  PaintColorInput raw{PaintColorInputKind::paint_color};
  // Out-of-range components show that a ready-made `PaintColor` skips the clamping.
  raw.color = {{-0.5f, 2, 0.25f, 1}, ColorSpace::srgb};
  const PaintColor kept = paint_color_from_input(raw);
  EXPECT_EQ(kept.c[0], -0.5f);
  EXPECT_EQ(kept.c[1], 2);
}

TEST(PaintColor, NegativeSrgbChannelDecodesToNanAndQuantisesToZero) {
  // A negative base with the fractional exponent 2.2 has no real result, hence the NaN. Only that
  // channel is lost; alpha still reaches 255.
  const PaintColor c{{-0.5f, 0.5f, 0.5f, 1}, ColorSpace::srgb};
  EXPECT_TRUE(std::isnan(paint_color_to_linear(c)[0]));
  const Pair p(c, c, 0);
  const IntBlock i = interpolate_span_int(ColorSpace::linear_rgb, HueMethod::shorter, p.first, p.second, p.t);
  EXPECT_EQ(i.c[0][0], 0);
  EXPECT_EQ(i.c[3][0], 255);
}

TEST(PaintColor, HueMethodsChooseTheWayRound) {
  const PaintColor red{{0, 1, 0.5f, 1}, ColorSpace::hsl};
  const PaintColor at = [] {
    PaintColor c{{300, 1, 0.5f, 1}, ColorSpace::hsl};
    return c;
  }();
  struct Case {
    HueMethod method;
    PaintColor from, to;
    float t;
    Float4 rgb;
  };
  // From 0 to 300 the short way is 60 degrees down, so halfway is -30, that is 330. Going up
  // covers all 300 degrees and is at 150 halfway; going down from 300 to 0 passes the same hue.
  const Case cases[] = {
      {HueMethod::longer, red, red, 0.5f, {0, 1, 1, 1}},          // a full turn: cyan halfway
      {HueMethod::shorter, red, at, 0.5f, {1, 0, 0.5f, 1}},       // 330 the short way
      {HueMethod::increasing, red, at, 0.5f, {0, 1, 0.5f, 1}},    // 150 the long way up
      {HueMethod::decreasing, at, red, 0.5f, {0, 1, 0.5f, 1}},
  };
  for (const Case& c : cases) {
    const Pair p(c.from, c.to, c.t);
    const FloatBlock f = interpolate_span_float(ColorSpace::hsl, c.method, p.first, p.second, p.t);
    for (int ch = 0; ch < 4; ch++) EXPECT_NEAR(f.c[ch][0], c.rgb[size_t(ch)], 1e-6f) << int(c.method) << " " << ch;
  }
}

TEST(PaintColor, SrgbAndHslIntegerOutputsAreScaledByTheQuantisedAlpha) {
  // Both ends are equal, so t has no influence. Alpha 0.5 quantises to 128 first, and the full
  // channel 255 is then scaled by that 128, not by 0.5.
  const PaintColor white{{1, 1, 1, 0.5f}, ColorSpace::srgb};
  const Pair p(white, white, 0.25f);
  const IntBlock i = interpolate_span_int(ColorSpace::srgb, HueMethod::shorter, p.first, p.second, p.t);
  EXPECT_EQ(i.c[3][0], 128);
  EXPECT_EQ(i.c[0][0], 128);  // ⌊255 × 128 ÷ 255⌋
}

}  // namespace
}  // namespace plinket::raster
