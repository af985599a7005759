/*
 * Strokes small paths onto tiny surfaces and compares the results as text pictures, one character
 * per pixel and one line per row, with heavier characters for more coverage. Most tests go through
 * Canvas, which owns the surface, a counting allocator and the drawing context, so each of them
 * also checks that the context gives back its memory. Many compare two strokes that have to look
 * alike instead of spelling out a picture. The dash offsets are tested directly on DashState,
 * failed allocations directly on stroke_plot, and the last two tests cover the drawing context
 * itself.
 */
#include "engine/raster/stroke.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/base/failing_allocator.h"
#include "engine/raster/draw_context.h"
#include "engine/raster/raster_test_util.h"
#include "engine/raster/stroke_geometry.h"

namespace plinket::raster {
namespace {

// A drawing context on an alpha8 surface, with lines given as points.
struct Canvas {
  TestSurface target;
  FailingAllocator counting;
  // Points into `target`, so a Canvas has to stay where it was built.
  DrawContext c;

  Canvas(int32_t width, int32_t height) : target(width, height, {0, PixelFormat::alpha8}) {
    c.allocator = counting.allocator();
    c.surface = &target.s;
  }
  ~Canvas() {
    draw_context_deinit(c);
    EXPECT_EQ(counting.live_bytes, 0u);
  }
  // Only the path and the allocator are passed on, so the points are device points whatever
  // c.transform holds, and a test may set the pen and the transform after adding lines.
  Canvas& line(std::initializer_list<Point> points, bool close = false) {
    bool first = true;
    for (Point p : points) {
      EXPECT_TRUE(first ? path_move_to(c.path, c.allocator, p.x, p.y) : path_line_to(c.path, c.allocator, p.x, p.y));
      first = false;
    }
    if (close) {
      EXPECT_TRUE(path_close(c.path, c.allocator));
    }
    return *this;
  }
  // Each call draws on top of what the surface already holds; a second look at the same result
  // should read target.picture() instead.
  std::string stroke() {
    EXPECT_TRUE(draw_context_stroke(c));
    return target.picture();
  }
};

// The corner at (9, 3) has an angle of about 53 degrees and so a mitre ratio of about 2.24. That
// lies between 1 and 10: a limit of 1 left in force would bevel the corner and show in the
// picture.
TEST(Stroke, ThinLinesIgnoreRoundJoinsAndCaps) {
  Canvas round(12, 10), plain(12, 10);
  round.line({{2, 2}, {9, 3}, {4, 8}});
  plain.line({{2, 2}, {9, 3}, {4, 8}});
  round.c.line_width = plain.c.line_width = 1.5;
  round.c.line_join = LineJoin::round;
  round.c.line_cap = LineCap::round;
  plain.c.miter_limit = 1;  // overridden to 10 below width 2
  EXPECT_EQ(round.stroke(), plain.stroke());
}

// The line runs along y = 1.5, the middle of row 1, so even a band 1/256 high marks the pixels
// from x = 1 to x = 7 without anti-aliasing.
TEST(Stroke, ZeroWidthStrokesAHair) {
  Canvas zero(8, 4), hair(8, 4);
  zero.line({{1, 1.5}, {7, 1.5}});
  hair.line({{1, 1.5}, {7, 1.5}});
  zero.c.line_width = 0;
  hair.c.line_width = 1.0 / 256;
  zero.c.anti_alias = hair.c.anti_alias = AntiAliasMode::none;
  EXPECT_EQ(zero.stroke(), hair.stroke());
  EXPECT_EQ(zero.target.picture(), "        \n ###### \n        \n        \n");
}

TEST(Stroke, SingularTransformFailsBeforeDrawing) {
  Canvas canvas(6, 6);
  canvas.line({{1, 1}, {5, 5}});
  // Flattens x to nothing while y keeps its scale, so the linear part has no inverse.
  canvas.c.transform = {0, 0, 0, 1, 0, 0};
  EXPECT_EQ(draw_context_stroke(canvas.c).error(), Error::InvalidMatrix);
  EXPECT_EQ(canvas.target.picture().find_first_not_of(" \n"), std::string::npos);
}

// {2, -1} is refused for its negative length although it also has a positive one, {0, 0} because
// it has no positive length.
TEST(Stroke, UnusableDashPatternsStrokeUndashed) {
  const double negative[] = {2, -1}, zeros[] = {0, 0};
  for (std::span<const double> dashes : {std::span<const double>(negative), std::span<const double>(zeros)}) {
    Canvas dashed(12, 4), solid(12, 4);
    dashed.line({{1, 2}, {11, 2}});
    solid.line({{1, 2}, {11, 2}});
    dashed.c.dashes = dashes;
    EXPECT_EQ(dashed.stroke(), solid.stroke());
  }
}

TEST(Stroke, DashOffsetsStartInsideThePattern) {
  const double dashes[] = {2, 3};
  struct Case {
    double offset;
    bool on;
    double remaining;
  };
  // For offset 3, 2 - 3 = -1 moves on into the gap with 2 left. For -1, the 3 left exceed the
  // first dash, so the start falls in the gap before it with 1 left. For 7, -5 goes to -2 and then
  // 0, and stays on the used-up dash because only a negative remainder moves on.
  for (const Case& c : {Case{3, false, 2}, Case{-1, false, 1}, Case{0, true, 2}, Case{7, true, 0}}) {
    DashState d{dashes};
    d.start(c.offset);
    EXPECT_EQ(d.on, c.on) << c.offset;
    EXPECT_EQ(d.remaining, c.remaining) << c.offset;
  }
}

TEST(Stroke, ALonePointIsADotOnlyWhenClosedWithRoundCaps) {
  struct Case {
    LineCap cap;
    bool closed;
    bool drawn;
  };
  for (const Case& k : {Case{LineCap::round, true, true}, Case{LineCap::butt, true, false},
                        Case{LineCap::square, true, false}, Case{LineCap::round, false, false}}) {
    Canvas canvas(8, 8);
    canvas.c.line_width = 4;
    canvas.c.line_cap = k.cap;
    canvas.line({{4, 4}}, k.closed);
    // The repeated point is dropped while walking the path, which leaves an open sub-path of one
    // point.
    if (!k.closed) {
      ASSERT_TRUE(path_line_to(canvas.c.path, canvas.c.allocator, 4, 4));
    }
    const std::string picture = canvas.stroke();
    EXPECT_EQ(picture.find('#') != std::string::npos, k.drawn) << int(k.cap) << " closed " << k.closed << "\n" << picture;
  }
}

// The mitre ratio of a right angle is about 1.414, between the two limits. With width 4 the outer
// corner lies at (0, 0); the bevel cuts from (2, 0) to (0, 2), which empties the first pixel and
// halves its two neighbours.
TEST(Stroke, RightAnglesMitreFromALimitOfTheSquareRootOfTwo) {
  Canvas bevel(10, 10), mitre(10, 10);
  bevel.c.line_width = mitre.c.line_width = 4;
  bevel.c.miter_limit = 1.4;
  mitre.c.miter_limit = 1.5;
  bevel.line({{2, 8}, {2, 2}, {8, 2}});
  mitre.line({{2, 8}, {2, 2}, {8, 2}});
  EXPECT_EQ(bevel.stroke(),
            " +######  \n"
            "+#######  \n"
            "########  \n"
            "########  \n"
            "####      \n"
            "####      \n"
            "####      \n"
            "####      \n"
            "          \n"
            "          \n");
  EXPECT_EQ(mitre.stroke(),
            "########  \n"
            "########  \n"
            "########  \n"
            "########  \n"
            "####      \n"
            "####      \n"
            "####      \n"
            "####      \n"
            "          \n"
            "          \n");
}

TEST(Stroke, RoundCapsAndACircle) {
  Canvas caps(12, 6);
  caps.c.line_width = 4;
  caps.c.line_cap = LineCap::round;
  // Half the width is 2, so the caps reach from x = 1 to x = 11 and the band from y = 1 to y = 5.
  caps.line({{3, 3}, {9, 3}});
  EXPECT_EQ(caps.stroke(),
            "            \n"
            " +*######*+ \n"
            " *########* \n"
            " *########* \n"
            " +*######*+ \n"
            "            \n");
  Canvas ring(12, 12);
  ring.c.line_width = 1;
  ASSERT_TRUE(path_arc(path_arc_sink(ring.c.path, ring.c.allocator), {}, 6, 6, 4, 0, 2 * M_PI));
  // Closing the circle puts a join at its seam, where an open path would have two butt caps.
  ASSERT_TRUE(path_close(ring.c.path, ring.c.allocator));
  // The band lies between radii 3.5 and 4.5, so on the middle rows it half covers two pixels on
  // each side.
  EXPECT_EQ(ring.stroke(),
            "            \n"
            "    .++.    \n"
            "  .******.  \n"
            "  *+    +*  \n"
            " +*      *+ \n"
            " ++      ++ \n"
            " ++      ++ \n"
            " +*      *+ \n"
            "  *+    +*  \n"
            "  .******.  \n"
            "    .++.    \n"
            "            \n");
}

// At a full turn back the mitre ratio has no bound, so no limit lets a spike grow past x = 8. The
// stretch from 3 to 8 is passed twice, which the non-zero rule fills once.
TEST(Stroke, AReversalCoversTheLineOnce) {
  for (LineJoin join : {LineJoin::miter, LineJoin::bevel}) {
    Canvas back(10, 5), once(10, 5);
    back.c.line_join = join;
    back.line({{1, 2.5}, {8, 2.5}, {3, 2.5}});
    once.line({{1, 2.5}, {8, 2.5}});
    EXPECT_EQ(back.stroke(), once.stroke()) << int(join);
  }
}

TEST(Stroke, DashedLine) {
  const double dashes[] = {2, 1};
  Canvas canvas(12, 3);
  canvas.c.dashes = dashes;
  canvas.c.line_width = 1;
  canvas.line({{0, 1.5}, {12, 1.5}});
  EXPECT_EQ(canvas.stroke(), "            \n## ## ## ## \n            \n");
}

TEST(Stroke, ClosedSubpathsDashAcrossTheirStart) {
  // One dash longer than the whole loop: stroked as the undashed loop.
  const double long_dash[] = {100, 1};
  // The loop is 24 long, so the dash of 100 is never used up and no cut is made.
  Canvas inside(10, 10), solid(10, 10);
  inside.c.dashes = long_dash;
  inside.line({{2, 2}, {8, 2}, {8, 8}, {2, 8}}, true);
  solid.line({{2, 2}, {8, 2}, {8, 8}, {2, 8}}, true);
  EXPECT_EQ(inside.stroke(), solid.stroke());

  // On at the close: the last dash runs into the first through a mitred
  // corner, which alone covers pixel (1, 1); off there, each end is butt.
  const double dashes[] = {4, 4};
  // The loop of 24 holds three periods of 8. With offset 2 the last dash starts at (2, 4), reaches
  // the corner (2, 2) and goes on to (4, 2). With offset 0 the last gap ends exactly at the
  // corner; the dash that begins there is a single point, and the first dash is appended to it, so
  // nothing comes up the left side.
  for (double offset : {2.0, 0.0}) {
    Canvas loop(10, 10);
    loop.c.dashes = dashes;
    loop.c.dash_offset = offset;
    loop.line({{2, 2}, {8, 2}, {8, 8}, {2, 8}}, true);
    // Rows are 11 characters long with their newline, so this reads the first four pixels of row
    // 1.
    EXPECT_EQ(loop.stroke().substr(11, 4), offset == 2 ? " ###" : "  ##") << offset;
  }
}

TEST(Stroke, PensAndDashesFollowTheTransform) {
  Canvas tall(10, 8);
  tall.c.anti_alias = AntiAliasMode::none;
  // Width 2 becomes 4 device pixels vertically, rows 2 to 5, while the line itself stays at y = 4.
  tall.c.transform = {1, 0, 0, 2, 0, 0};  // a pen twice as tall as wide
  tall.line({{1, 4}, {9, 4}});
  EXPECT_EQ(tall.stroke(), "          \n          \n ######## \n ######## \n ######## \n ######## \n          \n          \n");

  const double dashes[] = {1, 1};
  Canvas wide(12, 3);
  wide.c.anti_alias = AntiAliasMode::none;
  wide.c.line_width = 1;
  // Each dash of 1 user unit is 2 device pixels long on this horizontal line.
  wide.c.transform = {2, 0, 0, 1, 0, 0};  // user units twice as long across
  wide.c.dashes = dashes;
  wide.line({{0, 1.5}, {12, 1.5}});
  EXPECT_EQ(wide.stroke(), "            \n##  ##  ##  \n            \n");
}

TEST(Stroke, HairlinesStayInsideTheSurface) {
  Canvas canvas(10, 6);
  canvas.c.hairline = true;
  canvas.c.anti_alias = AntiAliasMode::none;
  // The part left of the surface is cut off, and the end point's own pixel, x = 4, is drawn.
  canvas.line({{-5, 3}, {4, 3}});
  EXPECT_EQ(canvas.stroke(), "          \n          \n          \n#####     \n          \n          \n");
  Canvas steps(6, 4);
  steps.c.hairline = true;
  steps.c.anti_alias = AntiAliasMode::none;
  steps.line({{0, 0}, {5, 2}});
  EXPECT_EQ(steps.stroke(), "##    \n  ##  \n    ##\n      \n");
  Canvas smooth(6, 4);
  smooth.c.hairline = true;
  smooth.line({{0, 0}, {5, 2}});
  // Each column shares its coverage between two rows by the line's height there: at x = 1 the line
  // is at y = 0.4, so row 0 gets the larger part and row 1 the smaller.
  EXPECT_EQ(smooth.stroke(), "#*.   \n +**+ \n   .*#\n      \n");
}

TEST(Stroke, EveryFailedAllocationIsReportedAndReleased) {
  const double dashes[] = {3, 1};
  for (bool hairline : {false, true}) {
    TestSurface s(16, 16, {0, PixelFormat::alpha8});
    // The path has its own allocator, so the failures below hit only the stroker's allocations.
    FailingAllocator building;
    Path path;
    ASSERT_TRUE(path_arc(path_arc_sink(path, building.allocator()), {}, 8, 8, 5, 0, 2 * M_PI));
    ASSERT_TRUE(path_line_to(path, building.allocator(), 2, 2));
    StrokeOptions o;
    o.dashes = dashes;
    o.line_width = 3;
    o.join = LineJoin::round;
    o.cap = LineCap::square;
    o.hairline = hairline;
    FailingAllocator failing;
    // Fails a later allocation on each round until a stroke gets through without meeting the
    // failure; memory must be back after every round, the successful one included.
    for (size_t n = 0;; n++) {
      failing.fail_index = n;
      failing.allocations = 0;
      const Pattern black{PatternKind::opaque_pixel, {0xFF000000, PixelFormat::abgr}};
      const auto r = stroke_plot(failing.allocator(), s.s, black, path.nodes.data, path.nodes.length, o);
      EXPECT_EQ(failing.live_bytes, 0u) << "failing at " << n;
      if (r) break;
      EXPECT_EQ(r.error(), Error::OutOfMemory);
      // Ends the test if the stroke keeps failing, since the loop has no bound of its own.
      ASSERT_LT(n, 200u);
    }
    path_deinit(path, building.allocator());
  }
}

TEST(DrawContext, DefaultsAndDitheredPatterns) {
  DrawContext c;
  EXPECT_EQ(c.pattern.pixel.value, 0xff000000u);
  EXPECT_EQ(c.pattern.pixel.format, PixelFormat::abgr);
  EXPECT_EQ((std::vector{c.line_width, c.miter_limit, c.tolerance}), (std::vector<double>{2, 10, 0.1}));
  EXPECT_EQ(c.anti_alias, AntiAliasMode::sparse_spans);
  EXPECT_EQ(c.op, CompositeOperator::src_over);
  EXPECT_EQ(c.precision, CompositePrecision::integer);
  EXPECT_EQ(c.line_cap, LineCap::butt);
  EXPECT_EQ(c.line_join, LineJoin::miter);
  EXPECT_EQ(c.fill_rule, FillRule::non_zero);
  EXPECT_TRUE(transform_is_identity(c.transform));

  TestSurface nibbles(4, 4, {0, PixelFormat::alpha4});
  c.surface = &nibbles.s;
  c.dither = DitherType::ordered;
  const Pattern wrapped = draw_context_pattern(c);
  EXPECT_EQ(wrapped.kind, PatternKind::dither);
  EXPECT_EQ(wrapped.dither.bit_depth, 4);
  EXPECT_EQ(wrapped.dither.type, DitherType::ordered);
  EXPECT_EQ(wrapped.dither.source.pixel.value, 0xff000000u);
  c.pattern = wrapped;
  // A depth of 7 differs from the surface's 4, so wrapping the pattern a second time would show.
  c.pattern.dither.bit_depth = 7;
  EXPECT_EQ(draw_context_pattern(c).dither.bit_depth, 7);  // already a dither: unchanged

  FailingAllocator counting;
  DrawContext fresh;
  fresh.allocator = counting.allocator();
  draw_context_deinit(fresh);
  // Tearing down a context that never built a path must not free anything.
  EXPECT_EQ(counting.frees, 0u);
}

TEST(DrawContext, FillThenStrokeDrawsBothAndKeepsThePath) {
  TestSurface s(10, 10, {0, PixelFormat::abgr});
  FailingAllocator counting;
  DrawContext c;
  c.allocator = counting.allocator();
  c.surface = &s.s;
  c.anti_alias = AntiAliasMode::none;
  c.hairline = true;
  // No move comes first: path_line_to on an empty path has to start the sub-path itself, since
  // walking a path to stroke it refuses a line without a start.
  for (Point p : {Point{2, 2}, Point{7, 2}, Point{7, 7}, Point{2, 7}}) ASSERT_TRUE(path_line_to(c.path, c.allocator, p.x, p.y));
  ASSERT_TRUE(path_close(c.path, c.allocator));
  c.pattern.pixel = {0xFF0000FF, PixelFormat::abgr};  // red inside
  ASSERT_TRUE(draw_context_fill(c));
  const size_t nodes = c.path.nodes.length;
  c.line_width = 1;
  c.pattern.pixel = {0xFF00FF00, PixelFormat::abgr};  // green border
  ASSERT_TRUE(draw_context_stroke(c));
  // Neither call may consume or extend the path, or the same outline could not be filled and then
  // stroked.
  EXPECT_EQ(c.path.nodes.length, nodes);
  // Pixels are indexed as y * 10 + x: the inside keeps the fill, the top edge and the corner (7,
  // 7) take the border, and (8, 8) just beyond stays untouched.
  EXPECT_EQ(s.at(4 * 10 + 4), 0xFF0000FFu);
  EXPECT_EQ(s.at(2 * 10 + 4), 0xFF00FF00u);
  EXPECT_EQ(s.at(7 * 10 + 7), 0xFF00FF00u);
  EXPECT_EQ(s.at(8 * 10 + 8), 0u);
  draw_context_deinit(c);
  EXPECT_EQ(counting.live_bytes, 0u);
}

}  // namespace
}  // namespace plinket::raster
