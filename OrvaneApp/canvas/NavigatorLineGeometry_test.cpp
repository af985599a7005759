/*
 * Checks two mappings from canvas columns, given as start and width, to segments on a track. The
 * first three tests take the line geometry, which keeps a fixed gap between segments and also maps
 * the viewport and pinned columns; the last takes the labels geometry, whose segments touch. Where
 * columns have both width and room, the inputs give scale 1, so expected positions can be added up
 * by hand.
 */
#include "OrvaneApp/canvas/NavigatorLineGeometry.h"

#include <gtest/gtest.h>

#include "OrvaneApp/canvas/NavigatorLabelsGeometry.h"

namespace orvane {
namespace {

using Line = NavigatorLineGeometry;
using Labels = NavigatorLabelsGeometry;
using Span = Line::Span;

// Columns 0...100 and 120...320 on the canvas, a 4-point gap on a track
// 10...214: scale 1.
Line line(Span viewport, int pinned = 0, double pinnedExtent = 0) {
  return Line({{0, 100}, {120, 200}}, viewport, 10, 304, Line::kGap, pinned, pinnedExtent);
}

TEST(NavigatorLineGeometryTrack, SegmentsAreProportionalAndAGapApart) {
  const Line g = line({0, 320});
  EXPECT_DOUBLE_EQ(g.scale, 1);
  EXPECT_EQ(g.segments, (std::vector<Span>{{10, 110}, {114, 314}}));
  EXPECT_TRUE(g.showsEverything());

  // Without columns the visible span is empty at the track's origin, and the pinned count and
  // extent passed in show nothing.
  const Line empty({}, {0, 100}, 10, 300, Line::kGap, 2, 50);
  EXPECT_EQ(empty.scale, 0);
  EXPECT_EQ(empty.visible, (Span{10, 10}));
  EXPECT_FALSE(empty.pinnedVisible);
  EXPECT_TRUE(empty.showsEverything());

  const Line zero({{0, 0}, {10, 0}}, {0, 10}, 10, 300, Line::kGap, 0, 0);
  EXPECT_EQ(zero.segments, (std::vector<Span>{{10, 10}, {14, 14}}));
  // The one gap takes the whole 4-point track, which leaves nothing to scale.
  EXPECT_EQ(Line({{0, 100}, {120, 100}}, {0, 10}, 0, 4, Line::kGap, 0, 0).scale, 0);
}

TEST(NavigatorLineGeometryTrack, ViewportEdgesMapIntoSegmentsAndGaps) {
  struct Case {
    Span viewport;
    Span visible;
  };
  const Case cases[] = {
      {{-50, 50}, {10, 60}},     // left of every column: the first segment's start
      {{105, 500}, {111, 314}},  // a quarter into the canvas gap, right of everything
      {{110, 220}, {112, 214}},  // the middle of the canvas gap
  };
  for (const Case& c : cases) EXPECT_EQ(line(c.viewport).visible, c.visible) << c.viewport.minX;
  EXPECT_FALSE(line({50, 200}).showsEverything());

  const Line pinned = line({200, 320}, 1, 60);
  EXPECT_EQ(pinned.pinnedVisible, (Span{10, 70}));
  EXPECT_EQ(pinned.visibleFor(0), (Span{10, 70}));
  EXPECT_EQ(pinned.visibleFor(1), pinned.visible);
  EXPECT_EQ(line({0, 320}, 5, 0).pinnedCount, 2);
}

TEST(NavigatorLineGeometryTrack, BoundariesWithinReach) {
  const Line g = line({0, 320});
  // An inner boundary is the middle of its gap, (110 + 114) / 2; the last one is its segment's
  // end.
  EXPECT_DOUBLE_EQ(g.boundaryOf(0), 112);
  EXPECT_DOUBLE_EQ(g.boundaryOf(1), 314);
  EXPECT_EQ(g.boundaryAt(117), 0u);
  // 119 is 7 points from the boundary at 112 and misses, while 117, 5 points away, hits.
  EXPECT_EQ(g.boundaryAt(119), std::nullopt);
  EXPECT_EQ(g.boundaryAt(310), 1u);
  EXPECT_EQ(g.segmentAt(112), std::nullopt);
  EXPECT_EQ(g.segmentAt(114), 1u);

  // 3-point segments reach 1.
  const Line tiny({{0, 3}, {3, 3}, {6, 3}}, {0, 9}, 0, 17, Line::kGap, 0, 0);
  EXPECT_DOUBLE_EQ(tiny.reachOf(0), 1);
  EXPECT_EQ(tiny.boundaryAt(tiny.boundaryOf(0) + 1.5), std::nullopt);
}

TEST(NavigatorLabelsGeometryTrack, TouchingSegmentsLeaveCanvasGapsOut) {
  const std::vector<Labels::Column> columns{{0, 100}, {150, 200}, {400, 100}};
  const Labels g(columns, 12, 400);
  EXPECT_DOUBLE_EQ(g.scale, 1);
  EXPECT_EQ(g.segments, (std::vector<Span>{{12, 112}, {112, 312}, {312, 412}}));
  EXPECT_EQ(Labels::compressed(50, columns), 50);
  // 250 is 100 points into the second column, behind the first column's 100.
  EXPECT_EQ(Labels::compressed(250, columns), 200);
  EXPECT_EQ(Labels::compressed(120, columns), 100);  // in the gap
  EXPECT_EQ(Labels::compressed(50, {}), 0);
  EXPECT_EQ(g.mapped(150, 200), g.segments[1]);
  EXPECT_EQ(g.mapped(400, 100), g.segments[2]);
  EXPECT_EQ(g.boundaryAt(418), 2u);  // the last column has a boundary too
  EXPECT_EQ(g.boundaryAt(120), std::nullopt);
  // An edge shared by two segments belongs to the one that starts there.
  EXPECT_EQ(g.columnAt(112), 1u);
  EXPECT_EQ(Labels({}, 0, 300).scale, 300);
}

}  // namespace
}  // namespace orvane
