/*
 * Fills small paths on tiny surfaces and compares the resulting pixels, mostly as text pictures,
 * across the anti-aliasing modes. Shape builds a path through an allocator of its own and passes
 * its nodes to fill_plot, so a test can chain sub-paths and fill them in one expression. Other
 * cases cover rejected input, failed allocations and the fatal check on polygon bounds.
 */
#include "engine/raster/fill.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

#include "engine/base/failing_allocator.h"
#include "engine/raster/raster_test_util.h"

namespace plinket::raster {
namespace {

const Pattern kBlack{PatternKind::opaque_pixel, {0xFF000000, PixelFormat::abgr}};

// Member order matters: allocator is made from counting, so counting must be constructed first.
// The destructor body frees the path while both are still alive. The builders return the shape so
// that calls chain, and each rect or circle adds a closed sub-path.
struct Shape {
  FailingAllocator counting;
  Allocator allocator = counting.allocator();
  Path path;
  ~Shape() { path_deinit(path, allocator); }

  Shape& rect(double x0, double y0, double x1, double y1) {
    EXPECT_TRUE(path_move_to(path, allocator, x0, y0));
    EXPECT_TRUE(path_line_to(path, allocator, x1, y0));
    EXPECT_TRUE(path_line_to(path, allocator, x1, y1));
    EXPECT_TRUE(path_line_to(path, allocator, x0, y1));
    EXPECT_TRUE(path_close(path, allocator));
    return *this;
  }
  Shape& circle(double xc, double yc, double r) {
    EXPECT_TRUE(path_arc(path_arc_sink(path, allocator), {}, xc, yc, r, 0, 2 * M_PI));
    EXPECT_TRUE(path_close(path, allocator));
    return *this;
  }
  Result<void> fill(RasterSurface& s, FillOptions options = {}, const Pattern& pattern = kBlack) {
    return fill_plot(allocator, s, pattern, path.nodes.data, path.nodes.length, options);
  }
};

FillOptions with(AntiAliasMode mode, FillRule rule = FillRule::non_zero, CompositeOperator op = CompositeOperator::src_over) {
  FillOptions o;
  o.anti_alias = mode;
  o.rule = rule;
  o.op = op;
  return o;
}

TEST(Fill, RejectsColoursAboveTheirAlphaAndOpenPaths) {
  TestSurface s(4, 4, {0, PixelFormat::alpha8});
  Shape square;
  square.rect(0, 0, 2, 2);
  // In argb this is alpha 100 with red 200, which no premultiplied colour can hold.
  EXPECT_EQ(square.fill(s.s, {}, {PatternKind::opaque_pixel, {0x64C80000, PixelFormat::argb}}).error(),
            Error::PixelSourceNotPreMultiplied);
  // The same red with alpha 0 is accepted: a fully transparent pixel is exempt from the check.
  EXPECT_TRUE(square.fill(s.s, {}, {PatternKind::opaque_pixel, {0x00C80000, PixelFormat::argb}}));

  Shape open;
  open.rect(0, 0, 2, 2);
  // A line after the close opens the contour again, so the path no longer ends closed.
  ASSERT_TRUE(path_line_to(open.path, open.allocator, 3, 3));
  EXPECT_EQ(open.fill(s.s).error(), Error::PathNotClosed);
  Shape lone;
  // A single move_to is an open sub-path, whereas a path without nodes succeeds and draws nothing.
  ASSERT_TRUE(path_move_to(lone.path, lone.allocator, 1, 1));
  EXPECT_EQ(lone.fill(s.s).error(), Error::PathNotClosed);
  Shape empty;
  EXPECT_TRUE(empty.fill(s.s));
}

TEST(Fill, UnitSquareCoversExactlyItsPixel) {
  for (AntiAliasMode mode : {AntiAliasMode::none, AntiAliasMode::sparse_spans, AntiAliasMode::coverage_mask}) {
    TestSurface s(5, 5, {0, PixelFormat::alpha8});
    Shape square;
    ASSERT_TRUE(square.rect(2, 2, 3, 3).fill(s.s, with(mode)));
    EXPECT_EQ(s.picture(), "     \n     \n  #  \n     \n     \n") << int(mode);
  }
}

// Moving the unit square by half a pixel splits it over columns 2 and 3 of row 2. Half of 255 is
// 127.5, and both converters must give 127. The aliased mode is left out because it has no partial
// coverage.
TEST(Fill, HalfCoveredPixelsCompositeWithCoverage127) {
  for (AntiAliasMode mode : {AntiAliasMode::sparse_spans, AntiAliasMode::coverage_mask}) {
    TestSurface s(6, 4, {0, PixelFormat::alpha8});
    Shape square;
    ASSERT_TRUE(square.rect(2.5, 2, 3.5, 3).fill(s.s, with(mode)));
    EXPECT_EQ(s.at(2 * 6 + 2), 127u) << int(mode);
    EXPECT_EQ(s.at(2 * 6 + 3), 127u) << int(mode);
    EXPECT_EQ(s.at(2 * 6 + 4), 0u) << int(mode);
  }
}

TEST(Fill, FillRulesDecideTheOverlap) {
  struct Case {
    FillRule rule;
    const char* picture;
  };
  const Case cases[] = {
      {FillRule::non_zero, "######  \n######  \n########\n########\n########\n  ######\n"},
      {FillRule::even_odd, "######  \n######  \n##    ##\n##    ##\n##    ##\n  ######\n"},
  };
  for (const Case& c : cases) {
    TestSurface s(8, 6, {0, PixelFormat::alpha8});
    Shape two;
    // Both rectangles run in the same direction, so their overlap, columns 2 to 5 of rows 2 to 4,
    // has winding number 2. Non-zero fills it, while even-odd leaves a hole.
    two.rect(0, 0, 6, 5).rect(2, 2, 8, 6);
    ASSERT_TRUE(two.fill(s.s, with(AntiAliasMode::none, c.rule)));
    EXPECT_EQ(s.picture(), c.picture) << int(c.rule);
  }
}

TEST(Fill, Alpha1TargetsAreAlwaysAliased) {
  TestSurface mask(8, 8, {0, PixelFormat::alpha1}), aliased(8, 8, {0, PixelFormat::alpha1});
  Shape circle;
  circle.circle(4, 4, 3);
  ASSERT_TRUE(circle.fill(mask.s, with(AntiAliasMode::coverage_mask)));
  ASSERT_TRUE(circle.fill(aliased.s, with(AntiAliasMode::none)));
  EXPECT_EQ(mask.bytes(), aliased.bytes());
  // Two blank surfaces would also compare equal, so this makes sure that something was drawn.
  EXPECT_NE(mask.picture().find('#'), std::string::npos);
}

TEST(Fill, UnboundedOperatorsClearEverythingOutsideTheShape) {
  for (AntiAliasMode mode : {AntiAliasMode::none, AntiAliasMode::sparse_spans, AntiAliasMode::coverage_mask}) {
    // The surface starts full, so each blank in the picture is a pixel the operator cleared. That
    // includes columns 3 and 4, which lie between the two shapes on the same row.
    TestSurface s(8, 3, {0xFF, PixelFormat::alpha8});
    Shape two;
    two.rect(1, 1, 3, 2).rect(5, 1, 6, 2);
    ASSERT_TRUE(two.fill(s.s, with(mode, FillRule::non_zero, CompositeOperator::src_in)));
    EXPECT_EQ(s.picture(), "        \n ##  #  \n        \n") << "mode " << int(mode);
  }
}

TEST(Fill, ConvertersAgreeOnACircle) {
  // On alpha4 the mask's samples carry the converters to the same nibbles.
  for (PixelFormat format : {PixelFormat::alpha8, PixelFormat::alpha4}) {
    TestSurface spans(12, 12, {0, format}), mask(12, 12, {0, format});
    Shape circle;
    circle.circle(6, 6, 4.5);
    ASSERT_TRUE(circle.fill(spans.s, with(AntiAliasMode::sparse_spans)));
    ASSERT_TRUE(circle.fill(mask.s, with(AntiAliasMode::coverage_mask)));
    EXPECT_EQ(spans.bytes(), mask.bytes()) << int(format);
  }
  TestSurface spans(12, 12, {0, PixelFormat::alpha8});
  Shape circle;
  // The circle reaches from 1.5 to 10.5, so columns 1 and 10 are at most half covered and show as
  // partial even in the middle rows.
  circle.circle(6, 6, 4.5);
  ASSERT_TRUE(circle.fill(spans.s, with(AntiAliasMode::sparse_spans)));
  EXPECT_EQ(spans.picture(),
            "            \n"
            "    .++.    \n"
            "  .*####*.  \n"
            "  *######*  \n"
            " +########+ \n"
            " +########+ \n"
            " +########+ \n"
            " +########+ \n"
            "  *######*  \n"
            "  .*####*.  \n"
            "    .++.    \n"
            "            \n");
}

// Makes allocation 0 fail, then 1, and so on until a fill gets through, so each allocation in
// fill_plot has its turn at failing. The path comes from the shape's own allocator and does not
// disturb the numbering.
TEST(Fill, EveryFailedAllocationIsReportedAndReleased) {
  for (AntiAliasMode mode : {AntiAliasMode::none, AntiAliasMode::sparse_spans, AntiAliasMode::coverage_mask}) {
    TestSurface s(16, 16, {0, PixelFormat::alpha8});
    Shape circle;
    circle.circle(8, 8, 5);
    FailingAllocator failing;
    for (size_t n = 0;; n++) {
      failing.fail_index = n;
      // The count restarts so that n is relative to this one fill.
      failing.allocations = 0;
      const auto r = fill_plot(failing.allocator(), s.s, kBlack, circle.path.nodes.data, circle.path.nodes.length,
                               with(mode));
      // Checked before the result, so a successful fill must release its memory too.
      EXPECT_EQ(failing.live_bytes, 0u) << int(mode) << " failing at " << n;
      if (r) break;
      EXPECT_EQ(r.error(), Error::OutOfMemory);
      // Ends the loop if the fills never start to succeed.
      ASSERT_LT(n, 100u);
    }
  }
}

TEST(Fill, GradientsAndFloatOnlyOperatorsGoThroughTheCompositor) {
  TestSurface s(8, 1, {0xFF808080, PixelFormat::abgr});
  FailingAllocator a;
  Gradient g = gradient_linear(0, 0, 8, 0, {}, {});
  // A lone stop gives one colour along the whole bar, so a single pixel is enough to check.
  ASSERT_TRUE(gradient_add_stop(g, a.allocator(), {{1, 1, 1, 1}}, 0));
  Shape bar;
  bar.rect(0, 0, 8, 1);
  ASSERT_TRUE(bar.fill(s.s, with(AntiAliasMode::sparse_spans, FillRule::non_zero, CompositeOperator::color_dodge),
                       {PatternKind::gradient, {}, &g}));
  EXPECT_EQ(s.at(3), 0xFFFFFFFFu);  // dodging towards white
  // The pattern holds only a pointer to the gradient, so it is released after the fill.
  gradient_deinit(g, a.allocator());
}

TEST(FillDeathTest, NonFiniteBoundsEndTheProgram) {
  Polygon p;
  // One NaN bound is enough; the other bounds keep their defaults.
  p.top = std::nan("");
  // A matcher, not a regex: the binary links a regex library whose POSIX
  // entry points shadow the C library's.
  EXPECT_DEATH(raster_check_dimensions(p, 4, 4, 4),
               ::testing::HasSubstr("invalid polygon dimensions. this is a bug, please report it"));
}

}  // namespace
}  // namespace plinket::raster
