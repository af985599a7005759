/*
 * Tests what patterns are made of: gradients, dithers and the blue noise table. Gradient tests go
 * in steps, from a pixel to its parameter, from the parameter to a pair of stops, and on to whole
 * spans. A parameter of -1 means that the pixel is not painted, which differs from a parameter
 * clamped to 0. Dither tests recover the noise by subtracting the known source colour, and the
 * table tests check its ranks and their spacing directly.
 */
#include "engine/raster/pattern.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "engine/base/failing_allocator.h"
#include "engine/raster/blue_noise.h"

namespace plinket::raster {
namespace {

PaintColor linear(float r, float g, float b, float a) { return {{r, g, b, a}, ColorSpace::linear_rgb}; }

// Owns a gradient together with the allocator of its stops, frees them at the end of the test and
// checks that nothing leaked.
struct Stops {
  FailingAllocator counting;
  Gradient g;
  explicit Stops(Gradient gradient, std::initializer_list<std::pair<float, PaintColor>> stops = {}) : g(gradient) {
    for (const auto& [offset, color] : stops) EXPECT_TRUE(gradient_add_stop(g, counting.allocator(), color, offset));
  }
  ~Stops() {
    gradient_deinit(g, counting.allocator());
    EXPECT_EQ(counting.live_bytes, 0u);
  }
};

TEST(Gradient, LinearParameterIsTheProjectionOfThePixelCentre) {
  const Gradient g = gradient_linear(0, 0, 10, 0, {}, {});
  // Pixel 4 has its centre at 4.5, and 4.5 / 10 = 0.45; y has no effect on a horizontal gradient.
  EXPECT_EQ(gradient_parameter_at(g, 4, 7), 0.45f);
  EXPECT_EQ(gradient_parameter_at(g, 10, 0), 1.0f);
  EXPECT_EQ(gradient_parameter_at(g, 50, 3), 1.0f);
  EXPECT_EQ(gradient_parameter_at(g, -20, 3), 0.0f);  // −2.05 clamps; it is not "unpainted"
  // The transform takes pixel positions to gradient positions: 6.5 - 2 = 4.5, the same parameter
  // as above.
  const Gradient shifted = gradient_linear(0, 0, 10, 0, Transform{1, 0, 0, 1, -2, 0}, {});
  EXPECT_EQ(gradient_parameter_at(shifted, 6, 0), 0.45f);
}

TEST(Gradient, DegenerateGeometryPaintsNothing) {
  // Start and end coincide, so there is no direction to project on.
  EXPECT_EQ(gradient_parameter_at(gradient_linear(3, 3, 3, 3, {}, {}), 0, 0), -1.0f);
  EXPECT_EQ(gradient_parameter_at(gradient_radial(5, 5, 0, 5, 5, 0, {}, {}), 5, 5), -1.0f);
  // An opaque white stop makes sure that the zeros come from the geometry and not from the colour.
  Stops s(gradient_linear(3, 3, 3, 3, {}, {}), {{0, linear(1, 1, 1, 1)}});
  const IntBlock b = gradient_span_int(s.g, 0, 0, 0, 16);
  for (int ch = 0; ch < 4; ch++) EXPECT_EQ(b.c[ch][4], 0);
  // Valid geometry without stops also gives transparent output.
  Stops empty(gradient_linear(0, 0, 10, 0, {}, {}));
  EXPECT_EQ(gradient_span_int(empty.g, 0, 0, 0, 16).c[3][2], 0);
}

TEST(Gradient, RadialParameterOfConcentricCirclesIsTheDistanceOverTheRadius) {
  // A centre of 0.5 coincides with the centre of pixel 0, so pixel 4 is exactly 4 away and 4 / 10
  // = 0.4.
  const Gradient g = gradient_radial(0.5, 0.5, 0, 0.5, 0.5, 10, {}, {});
  EXPECT_FLOAT_EQ(gradient_parameter_at(g, 4, 0), 0.4f);
  EXPECT_FLOAT_EQ(gradient_parameter_at(g, 0, 6), 0.6f);
  EXPECT_EQ(gradient_parameter_at(g, 30, 0), 1.0f);
  // Outside the cone the circles of non-negative radius sweep, nothing is painted.
  const Gradient cone = gradient_radial(0, 0, 5, 20, 0, 1, {}, {});
  EXPECT_EQ(gradient_parameter_at(cone, 10, 30), -1.0f);
}

TEST(Gradient, ConicParameterTurnsClockwiseFromTheStartAngle) {
  // The centre falls on the middle of pixel (10, 10). Y grows downward, so pixel (10, 15) below it
  // is a quarter turn clockwise from the right.
  const Gradient g = gradient_conic(10.5, 10.5, 0, {}, {});
  EXPECT_EQ(gradient_parameter_at(g, 15, 10), 0.0f);
  EXPECT_EQ(gradient_parameter_at(g, 10, 15), 0.25f);
  EXPECT_EQ(gradient_parameter_at(g, 5, 10), 0.5f);
  const Gradient turned = gradient_conic(10.5, 10.5, M_PI / 2, {}, {});
  EXPECT_EQ(gradient_parameter_at(turned, 10, 15), 0.0f);
}

TEST(Gradient, StopPairsPadBeyondTheEndStops) {
  const PaintColor a = linear(1, 0, 0, 1), b = linear(0, 0, 1, 1);
  Stops s(gradient_linear(0, 0, 10, 0, {}, {}), {{0.8f, b}, {0.2f, a}});  // sorted on adding
  struct Case {
    float t;
    float first_red, second_red, relative;
  };
  // Outside the stops both colours are the same end stop, so the relative value can't change the
  // colour. Past the last stop it is the plain distance, 0.9 - 0.8. Between the stops it is the
  // share of the gap: 0.3 / 0.6 = 0.5.
  const Case cases[] = {{0.1f, 1, 1, 0.5f}, {0.9f, 0, 0, 0.9f - 0.8f}, {0.5f, 1, 0, (0.5f - 0.2f) / (0.8f - 0.2f)}};
  for (const Case& c : cases) {
    const StopPair p = gradient_stop_pair(s.g, c.t);
    EXPECT_EQ(p.first.c[0], c.first_red) << c.t;
    EXPECT_EQ(p.second.c[0], c.second_red) << c.t;
    EXPECT_EQ(p.t, c.relative) << c.t;
  }
  // The unpainted parameter yields transparent colours in place of the first stop.
  EXPECT_EQ(gradient_stop_pair(s.g, -1).first.c[3], 0);
  EXPECT_EQ(gradient_stop_pair(s.g, std::nanf("")).second.c[2], 1);  // NaN reads as 1
}

TEST(Gradient, EqualOffsetsMakeAHardEdge) {
  const PaintColor a = linear(1, 0, 0, 1), b = linear(0, 1, 0, 1), c = linear(0, 0, 1, 1);
  // At exactly 0.5 the pair is b and c with t = 0, so b still shows there. Stops of equal offset
  // must keep the order in which they were added for this to hold.
  Stops s(gradient_linear(0, 0, 10, 0, {}, {}), {{0, a}, {0.5f, b}, {0.5f, c}});
  const StopPair p = gradient_stop_pair(s.g, 0.5f);
  EXPECT_EQ(p.first.c[1], 1);  // the first stop of the offset added first
  EXPECT_EQ(p.second.c[2], 1);
  EXPECT_EQ(p.t, 0);
}

TEST(Gradient, AddingAStopFailsCleanlyWhenMemoryRunsOut) {
  FailingAllocator failing;
  // Makes the very first allocation fail. The stop count must stay 0, and freeing a gradient that
  // never got memory must work.
  failing.fail_index = 0;
  Gradient g = gradient_linear(0, 0, 1, 0, {}, {});
  EXPECT_EQ(gradient_add_stop(g, failing.allocator(), linear(1, 1, 1, 1), 0).error(), Error::OutOfMemory);
  EXPECT_EQ(g.stops.length, 0u);
  gradient_deinit(g, failing.allocator());
  EXPECT_EQ(failing.live_bytes, 0u);
}

// Builds an opaque grey source with equal channels, so one channel is enough to read the noise.
Dither colour_dither(DitherType type, uint8_t depth, float value) {
  Dither d;
  d.source.kind = DitherSourceKind::color;
  d.source.color = {PaintColorInputKind::rgba, {value, value, value, 1}};
  d.type = type;
  d.bit_depth = depth;
  return d;
}

TEST(Dither, OrderedNoiseFollowsTheBayerMatrix) {
  // At depth 1 the noise is added unscaled: the channel minus 0.5 is the noise.
  const FloatBlock row0 = dither_span_full(colour_dither(DitherType::ordered, 1, 0.5f), 0, 0);
  // The noise is a matrix rank from 0 to 63 divided by 64, less 63/128, which centres it on zero.
  // Rank 0 gives -0.4921875 and rank 48 gives 0.2578125.
  EXPECT_EQ(row0.c[0][0] - 0.5f, -0.4921875f);
  EXPECT_EQ(row0.c[0][1] - 0.5f, 48 * 0.015625f - 0.4921875f);
  // The matrix repeats every 8 pixels across, and below, row 9 matches row 1.
  EXPECT_EQ(row0.c[0][8], row0.c[0][0]);
  const FloatBlock row1 = dither_span(colour_dither(DitherType::ordered, 1, 0.5f), 0, 1, 3);
  EXPECT_EQ(row1.c[0][0] - 0.5f, 32 * 0.015625f - 0.4921875f);
  EXPECT_EQ(dither_span_full(colour_dither(DitherType::ordered, 1, 0.5f), 0, 9).c[0][0], row1.c[0][0]);
}

TEST(Dither, BitDepthScalesTheNoise) {
  const FloatBlock eight = dither_span_full(colour_dither(DitherType::blue_noise, 8, 0.5f), 3, 5);
  const FloatBlock none = dither_span_full(colour_dither(DitherType::ordered, 0, 0.5f), 0, 0);
  for (int i = 0; i < kLanes; i++) {
    // With 8 bits the noise is divided by 255, so it stays within half of one output level.
    EXPECT_LT(std::fabs(eight.c[0][i] - 0.5f), 0.5f / 255) << i;
    // Depth 0 leaves just two levels, so each channel ends up fully off or fully on.
    EXPECT_TRUE(none.c[1][i] == 0 || none.c[1][i] == 1) << i;
    EXPECT_TRUE(none.c[3][i] == 0 || none.c[3][i] == 1) << i;  // alpha too
  }
  PaintColorInput wide{PaintColorInputKind::paint_color};
  // A ready-made colour is used because the other input kinds would clamp the 2 before the dither
  // sees it.
  wide.color = linear(2, 2, 2, 1);
  Dither plain = colour_dither(DitherType::none, 8, 0);
  plain.source.color = wide;
  EXPECT_EQ(dither_span_full(plain, 0, 0).c[0][5], 2);  // `none` does not clamp
}

TEST(Dither, PixelSourceIsUnpremultiplied) {
  Dither d;
  d.source.pixel = {0x80404040, PixelFormat::abgr};
  const FloatBlock b = dither_span(d, 0, 0, 1);
  // 64 × 255 / 128 is 127.5, truncated to 127 before the division to float.
  EXPECT_EQ(b.c[0][0], float(0x40 * 255 / 0x80) / 255.0f);
  EXPECT_EQ(b.c[3][0], float(0x80) / 255.0f);
}

TEST(BlueNoise, HoldsEveryRankOnceWithTheKnownFirstEntries) {
  // 4096 entries with 4096 distinct values and a maximum of 4095 can only be each rank from 0 to
  // 4095 once.
  const std::set<uint16_t> ranks(BLUE_NOISE_64, BLUE_NOISE_64 + 4096);
  EXPECT_EQ(ranks.size(), 4096u);
  EXPECT_EQ(*ranks.rbegin(), 4095);
  const uint16_t column0[] = {3039, 1368, 3169, 103}, column1[] = {388, 1972, 3851, 778};
  for (int y = 0; y < 4; y++) {
    // The table is stored column by column: the entry for (x, y) is at x × 64 + y, so the second
    // column starts at 64.
    EXPECT_EQ(BLUE_NOISE_64[y], column0[y]);
    EXPECT_EQ(BLUE_NOISE_64[64 + y], column1[y]);
  }
}

TEST(BlueNoise, TheFirstRanksAreSpreadOut) {
  // The 64 lowest ranks (leaving out the pinned one) lie at least 4 cells
  // apart on the torus, as an even spread of 64 points over 64 × 64 would.
  std::vector<std::pair<int, int>> points;
  for (int i = 0; i < 4096; i++) {
    if (BLUE_NOISE_64[i] < 64 && BLUE_NOISE_64[i] != 103) points.push_back({i / 64, i % 64});
  }
  // Distance on a ring of 64 cells: columns 1 and 63 differ by 62 but are only 2 apart across the
  // edge.
  const auto wrap = [](int d) { return std::min(std::abs(d), 64 - std::abs(d)); };
  for (size_t a = 0; a < points.size(); a++) {
    for (size_t b = a + 1; b < points.size(); b++) {
      const int dx = wrap(points[a].first - points[b].first), dy = wrap(points[a].second - points[b].second);
      // Compares squared distances, so 16 stands for 4 cells.
      EXPECT_GE(dx * dx + dy * dy, 16) << a << " " << b;
    }
  }
}

}  // namespace
}  // namespace plinket::raster
