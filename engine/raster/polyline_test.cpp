/*
 * Plots a short path point by point and checks the runs it leaves: their ends, directions and
 * turns, and that freeing them brings the counted bytes back to zero.
 */
#include "engine/raster/polyline.h"

#include <gtest/gtest.h>

#include "engine/base/failing_allocator.h"

namespace plinket::raster {
namespace {

TEST(Polyline, StraightPointsExtendARunAndTurnsStartOne) {
  FailingAllocator counting;
  PolylineRuns runs;
  PolylinePlotter plotter{counting.allocator(), &runs};
  EXPECT_EQ(polyline_plot_point(&plotter, {1, 1}).error(), Error::InvalidState);
  // With no point held yet, the call above fails; seeding one start point gives the next point
  // something to run from.
  plotter.ring[0] = {0, 0};
  plotter.count = 1;
  // The repeated (2, 0) is accepted without adding a run, so five points leave three runs.
  for (Point p : {Point{2, 0}, Point{2, 0}, Point{5, 0}, Point{5, 3}, Point{2, 6}}) {
    ASSERT_TRUE(polyline_plot_point(&plotter, p));
  }
  ASSERT_EQ(runs.length, 3u);
  EXPECT_EQ(runs.data[0].end.x, 5);  // (2, 0) and (5, 0) go on straight
  EXPECT_EQ(runs.data[0].turn, PolylineTurn::negative);  // the first turn marks the first run too
  EXPECT_EQ(runs.data[1].direction.y, 1);
  EXPECT_EQ(runs.data[1].turn, PolylineTurn::negative);
  EXPECT_NEAR(runs.data[2].direction.x, -std::sqrt(0.5), 1e-15);
  EXPECT_EQ(runs.data[2].turn, PolylineTurn::negative);
  polyline_runs_deinit(runs, counting.allocator());
  EXPECT_EQ(counting.live_bytes, 0u);
}

}  // namespace
}  // namespace plinket::raster
