/*
 * Checks edge building, row collection and curve flattening with numbers small enough to follow by
 * hand. The polygon tests share a fixture that owns the polygon and an allocator that can be told
 * to fail. The curve tests pass a callback that either collects points or returns an error, so
 * both the delivered points and the number of calls can be checked.
 */
#include "engine/raster/polygon.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/base/failing_allocator.h"

namespace plinket::raster {
namespace {

// The allocator is obtained from counting, so counting has to be declared first. The destructor
// body frees the edges while both still exist.
struct TestPolygon {
  FailingAllocator counting;
  Allocator allocator = counting.allocator();
  Polygon p;
  explicit TestPolygon(double scale) { p.scale = scale; }
  ~TestPolygon() { polygon_deinit(p, allocator); }
};

TEST(Polygon, EdgesKeepPathOrderAndTheXOfTheirUpperEnd) {
  TestPolygon four(4);
  ASSERT_TRUE(polygon_add_edge(four.p, four.allocator, 0, 5, 9, 5));  // horizontal: nothing
  EXPECT_EQ(four.p.edges.length, 0u);
  // At scale 4 the edge runs from (4, 4) to (12, 8), so its slope is 8 / 4 = 2 and the box spans 4
  // to 12 across.
  ASSERT_TRUE(polygon_add_edge(four.p, four.allocator, 1, 1, 3, 2));
  const PolygonEdge e = four.p.edges.data[0];
  EXPECT_EQ((std::vector{e.y0, e.y1, e.x_top, e.slope}), (std::vector<double>{4, 8, 4, 2}));
  EXPECT_EQ((std::vector{four.p.top, four.p.bottom, four.p.left, four.p.right}), (std::vector<double>{4, 8, 4, 12}));

  TestPolygon one(1);
  // This edge runs upwards, so y0 stays 2 and y1 stays 1, but x_top comes from the end at (1, 1).
  ASSERT_TRUE(polygon_add_edge(one.p, one.allocator, 3, 2, 1, 1));
  const PolygonEdge f = one.p.edges.data[0];
  EXPECT_EQ((std::vector{f.y0, f.y1, f.x_top, f.slope}), (std::vector<double>{2, 1, 1, 2}));
}

TEST(Polygon, EventRowsAreTheDistinctRoundedEnds) {
  TestPolygon t(1);
  ASSERT_TRUE(polygon_add_edge(t.p, t.allocator, 0, 0.4, 1, 2.5));
  // The same edge reversed adds no rows. The six ends round to 0, 3, 3, 0, -3 and 1, which leaves
  // four distinct values.
  ASSERT_TRUE(polygon_add_edge(t.p, t.allocator, 1, 2.5, 0, 0.4));
  ASSERT_TRUE(polygon_add_edge(t.p, t.allocator, 0, -3, 0, 1.2));
  auto rows = polygon_edge_rows(t.p, t.allocator);
  ASSERT_TRUE(rows);
  EXPECT_EQ(std::vector<int32_t>(rows->begin(), rows->end()), (std::vector<int32_t>{-3, 0, 1, 3}));
  rows->free(t.allocator);
  // Aims the failure at the next request, which is the reservation of row space.
  t.counting.fail_index = t.counting.allocations;
  EXPECT_EQ(polygon_edge_rows(t.p, t.allocator).error(), Error::OutOfMemory);
}

struct Collected {
  std::vector<Point> points;
  // Static, so that it fits the plotter's plain function pointer; the collector travels through
  // context.
  static Result<void> plot(void* context, Point p) {
    static_cast<Collected*>(context)->points.push_back(p);
    return {};
  }
};

std::vector<Point> flatten(Point p0, Point p1, Point p2, Point p3, double tolerance) {
  Collected c;
  const PointPlotter plotter{&c, Collected::plot};
  EXPECT_TRUE(bezier_flatten({p0, p1, p2, p3, tolerance, &plotter}));
  return c.points;
}

TEST(Polygon, FlatCurvesDeliverTheirEndOnly) {
  const auto ends = [](const std::vector<Point>& v) { return v.size() == 1 && v[0].x == 9 && v[0].y == 3; };
  EXPECT_TRUE(ends(flatten({0, 0}, {0, 0}, {9, 3}, {9, 3}, 1e-9)));   // controls on the ends
  // Here the measured error is about zero, so the curve is one flat piece; its start is p0 and is
  // left out.
  EXPECT_TRUE(ends(flatten({0, 0}, {3, 1}, {6, 2}, {9, 3}, 0.01)));   // controls on the chord
}

TEST(Polygon, CurvesAreSubdividedUntilFlatAndEndAtTheirEndPoint) {
  // Both controls lie 10 from the chord, a squared error of 100 against a limit of 0.01, which
  // forces several splits.
  const std::vector<Point> points = flatten({0, 0}, {0, 10}, {10, 10}, {10, 0}, 0.1);
  ASSERT_GT(points.size(), 4u);
  EXPECT_EQ(points.back().x, 10);
  EXPECT_NE(points.front().x, 0);  // p0 is the caller's current point, not delivered
  // A loop back to its start measures from the start: it is not flat.
  EXPECT_GT(flatten({0, 0}, {5, 5}, {-5, 5}, {0, 0}, 0.1).size(), 2u);
}

TEST(Polygon, FlatteningStopsAtThePlottersFirstError) {
  int calls = 0;
  const PointPlotter failing{&calls, [](void* c, Point) -> Result<void> {
                               ++*static_cast<int*>(c);
                               return fail(Error::OutOfMemory);
                             }};
  EXPECT_EQ(bezier_flatten({{0, 0}, {0, 10}, {10, 10}, {10, 0}, 0.1, &failing}).error(), Error::OutOfMemory);
  // One call shows that neither the remaining pieces nor the final end point are delivered after
  // an error.
  EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace plinket::raster
