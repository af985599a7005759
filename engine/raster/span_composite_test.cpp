/*
 * Checks the compositing of runs on small surfaces, mostly one row high, by comparing stored pixel
 * values. Some tests compare two ways of reaching the same pixels, such as one long run against
 * single pixels, or full coverage against none given. Others fix exact words worked out by hand
 * for the direct paths, the rounding and the premultiplied form. The last two go through operands
 * that plain colours and gradients do not use: spans, chained steps and dithers.
 */
#include "engine/raster/span_composite.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/base/failing_allocator.h"
#include "engine/raster/raster_test_util.h"

namespace plinket::raster {
namespace {

using Op = CompositeOperator;

using Surface = TestSurface;

// A ramp from red to blue over 40 pixels. pattern() hands out a pointer to the member g, so this
// object must outlive the patterns taken from it.
struct TwoStops {
  FailingAllocator counting;
  Gradient g = gradient_linear(0, 0, 40, 0, {}, {});
  explicit TwoStops(float alpha = 1) {
    EXPECT_TRUE(gradient_add_stop(g, counting.allocator(), {{1, 0, 0, alpha}}, 0));
    EXPECT_TRUE(gradient_add_stop(g, counting.allocator(), {{0, 0, 1, alpha}}, 1));
  }
  ~TwoStops() { gradient_deinit(g, counting.allocator()); }
  Pattern pattern() const { return {PatternKind::gradient, {}, &g}; }
};

// Names the pattern kind, not the alpha: the value may be translucent, as 0xFE00FE00 is below.
Pattern opaque(uint32_t value, PixelFormat format) { return {PatternKind::opaque_pixel, {value, format}}; }

TEST(SpanComposite, RunsOfAnyLengthEqualThePixelsDoneOneByOne) {
  const TwoStops gradient(0.75f);
  for (CompositePrecision precision : {CompositePrecision::integer, CompositePrecision::floating}) {
    // Lengths around the batch size of 16: 15 is one short batch, 16 one full, 17 a full one and a
    // single pixel, 40 two full ones and 8 pixels.
    for (size_t count : {1u, 15u, 16u, 17u, 40u}) {
      Surface run(48, 1, {0x80204060, PixelFormat::abgr});
      Surface single(48, 1, {0x80204060, PixelFormat::abgr});
      // Starting at column 3 makes the batch offset differ from the surface column, so a gradient
      // evaluated from the wrong one would show in the comparison.
      composite_span(Op::src_over, run.s, gradient.pattern(), 3, 0, count, precision);
      for (size_t i = 0; i < count; i++) composite_span(Op::src_over, single.s, gradient.pattern(), int32_t(3 + i), 0, 1, precision);
      for (size_t i = 0; i < 48; i++) EXPECT_EQ(run.at(i), single.at(i)) << count << " pixel " << i;
      // The run's last pixel has changed and the one after it has not, which catches a short batch
      // that stores too few or too many lanes.
      EXPECT_NE(run.at(3 + count - 1), 0x80204060u);
      EXPECT_EQ(run.at(3 + count), 0x80204060u);
    }
  }
}

TEST(SpanComposite, ClearWritesTransparentBlackWhateverThePaint) {
  const TwoStops gradient;
  Surface s(8, 1, {0xFFFFFFFF, PixelFormat::argb});
  composite_span(Op::clear, s.s, gradient.pattern(), 2, 0, 3, CompositePrecision::integer);
  composite_mask_span(Op::clear, s.s, gradient.pattern(), 6, 0, 1, CompositePrecision::floating, 10);
  // The first call clears pixels 2 to 4 and the second pixel 6. Its coverage of 10 has no effect,
  // as clear ignores coverage.
  const uint32_t expected[] = {~0u, ~0u, 0, 0, 0, ~0u, 0, ~0u};
  for (size_t i = 0; i < 8; i++) EXPECT_EQ(s.at(i), expected[i]) << i;
}

TEST(SpanComposite, OpaqueColourIsPaintedDirectlyOnlyWhenItIsOpaque) {
  Surface s(4, 1, {0xFF0000FF, PixelFormat::abgr});
  composite_span(Op::src_over, s.s, opaque(0xFF00FF00, PixelFormat::abgr), 0, 0, 1, CompositePrecision::integer);
  // Alpha 254 misses the direct path, so the kernel runs: red keeps 255 × (255 − 254) ÷ 255 = 1,
  // and alpha becomes 254 + 1 = 255.
  composite_span(Op::src_over, s.s, opaque(0xFE00FE00, PixelFormat::abgr), 1, 0, 1, CompositePrecision::integer);
  composite_span(Op::src_over, s.s, opaque(0x000000FF, PixelFormat::xrgb), 2, 0, 1, CompositePrecision::integer);
  EXPECT_EQ(s.at(0), 0xFF00FF00u);
  EXPECT_EQ(s.at(1), 0xFF00FE01u);  // composited: 1/255 of the red shows through
  EXPECT_EQ(s.at(2), 0xFFFF0000u);  // xrgb blue, opaque, as abgr
}

TEST(SpanComposite, MaskShortcutScalesTheColourByTheCoverage) {
  Surface blue(3, 1, {0xFF0000FF, PixelFormat::argb});
  composite_mask_span(Op::src_over, blue.s, opaque(0xFFFF0000, PixelFormat::argb), 0, 0, 3, CompositePrecision::integer, 128);
  // Red is 255 × 128 ÷ 255 = 128, the blue below keeps 255 − 128 = 127, and the alphas add up to
  // 255.
  EXPECT_EQ(blue.at(2), 0xFF80007Fu);

  Surface cleared(3, 1, {0xFF0000FF, PixelFormat::argb});
  // Coverage 0 scales the colour to nothing and src then replaces the pixel with it, so the old
  // blue does not survive.
  composite_mask_span(Op::src, cleared.s, opaque(0xFFFF0000, PixelFormat::argb), 0, 0, 3, CompositePrecision::floating, 0);
  EXPECT_EQ(cleared.at(1), 0u);

  Surface bits(8, 1, {0, PixelFormat::alpha1});
  raster_surface_paint_span(bits.s, 4, 0, 4, {1, PixelFormat::alpha1});
  composite_mask_span(Op::src_over, bits.s, opaque(0xFF, PixelFormat::alpha8), 0, 0, 8, CompositePrecision::integer, 100);
  // Pixels 4 to 7 were set and stay set. Pixels 0 to 3 only reach alpha 100, which the one-bit
  // format stores as 0.
  EXPECT_EQ(bits.s.buffer[0], 0xF0);

  Surface outside(3, 1, {0, PixelFormat::alpha8});
  // The run would cover pixel 0 with its second pixel, but a start outside the surface drops the
  // whole run.
  composite_mask_span(Op::src, outside.s, opaque(0xFF, PixelFormat::alpha8), -1, 0, 2, CompositePrecision::integer, 255);
  EXPECT_EQ(outside.at(0), 0u);
}

TEST(SpanComposite, CoverageScalesTheGradientBeforeTheOperator) {
  const TwoStops gradient;
  for (CompositePrecision precision : {CompositePrecision::integer, CompositePrecision::floating}) {
    // Twenty pixels take a full batch and one of 4, so both kinds of store are checked.
    Surface full(20, 1, {0, PixelFormat::abgr}), masked(20, 1, {0, PixelFormat::abgr}), none(20, 1, {0xFF00FF00, PixelFormat::abgr});
    composite_span(Op::src_over, full.s, gradient.pattern(), 0, 0, 20, precision);
    composite_mask_span(Op::src_over, masked.s, gradient.pattern(), 0, 0, 20, precision, 255);
    // Under src the green gives way to a paint scaled to zero, hence transparent black.
    composite_mask_span(Op::src, none.s, gradient.pattern(), 0, 0, 20, precision, 0);
    for (size_t i = 0; i < 20; i++) {
      EXPECT_EQ(masked.at(i), full.at(i)) << i;
      EXPECT_EQ(none.at(i), 0u) << i;
    }
  }
}

TEST(SpanComposite, FloatResultsRoundHalvesAwayFromZeroAndStayPremultiplied) {
  const TwoStops half(0.5f);
  Surface s(40, 1, {0, PixelFormat::abgr});
  composite_span(Op::src_over, s.s, half.pattern(), 0, 0, 40, CompositePrecision::floating);
  for (size_t i = 0; i < 40; i++) {
    const uint32_t v = s.at(i);
    EXPECT_EQ(v >> 24, 128u) << i;  // 0.5 · 255 = 127.5
    // A premultiplied colour channel cannot exceed its alpha.
    for (int shift : {0, 8, 16}) EXPECT_LE((v >> shift) & 0xFF, v >> 24) << i;
  }
}

TEST(SpanComposite, OperationsChainThroughTheirImplicitOperands) {
  // A coverage row as the mask of a pixel-span operand: dst_in then src_over.
  uint8_t mask[20];
  // Reaches 19 × 13 = 247, so the values differ from pixel to pixel and still fit a byte.
  for (int i = 0; i < 20; i++) mask[i] = uint8_t(i * 13);
  PixelSpan coverage{PixelFormat::alpha8, mask, 20};
  Surface s(20, 1, {0, PixelFormat::alpha8});
  CompositeOperation ops[2];
  ops[0].dst.kind = CompositeOperandKind::pixel;
  ops[0].dst.pixel = {0xFF, PixelFormat::alpha8};
  ops[0].src.kind = CompositeOperandKind::pixel_span;
  ops[0].src.span = coverage;
  ops[0].op = Op::dst_in;
  // Both operands stay implicit: the masked pixel goes over the surface's zeros, so the mask's own
  // values should come out.
  ops[1].op = Op::src_over;
  composite_operations(raster_surface_span(s.s, 0, 0, 20), ops, 2, CompositePrecision::integer);
  for (size_t i = 0; i < 20; i++) EXPECT_EQ(s.at(i), mask[i]) << i;
}

TEST(SpanComposite, DitherOperandsArePremultipliedAndQuantised) {
  Pattern p;
  p.kind = PatternKind::dither;
  p.dither.source.kind = DitherSourceKind::color;
  p.dither.source.color = {PaintColorInputKind::rgba, {1, 1, 1, 0.5f}};
  // Without a dither matrix the pixels come out alike, so checking one is enough.
  p.dither.type = DitherType::none;
  Surface s(16, 1, {0, PixelFormat::abgr});
  composite_span(Op::src, s.s, p, 0, 0, 16, CompositePrecision::integer);
  EXPECT_EQ(s.at(5), 0x80808080u);  // colour ⌊255 × 128 ÷ 255⌋ under alpha 128
}

}  // namespace
}  // namespace plinket::raster
