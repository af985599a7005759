/*
 * Checks the node lists that appending and arc drawing produce, along with their behaviour when
 * memory runs out. Each test builds a `TestPath`, whose counting allocator can be told which
 * allocation fails and which verifies at the end that everything was freed. Most tests compare the
 * sequence of node kinds and then spot-check coordinates. The arc tests draw through the path's
 * own sink, so they cover `path_arc` and the append functions together.
 */
#include "engine/raster/path.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/base/failing_allocator.h"

namespace plinket::raster {
namespace {

using Kind = PathNodeKind;

struct TestPath {
  // Must stay declared before `allocator`, whose initialiser uses it.
  FailingAllocator counting;
  Allocator allocator = counting.allocator();
  Path path;
  ~TestPath() {
    path_deinit(path, allocator);
    EXPECT_EQ(counting.live_bytes, 0u);
  }
  std::vector<Kind> kinds() const {
    std::vector<Kind> out;
    for (const PathNode& n : path.nodes) out.push_back(n.kind);
    return out;
  }
};

TEST(Path, CoordinatesAreClampedTo24BitsBeforeTheTransform) {
  TestPath t;
  // Doubling x tells the two orders apart: clamping after the transform would give 8388607 instead
  // of twice that.
  t.path.transform = {2, 0, 0, 1, 0, 0};
  ASSERT_TRUE(path_move_to(t.path, t.allocator, 1e9, -1e9));
  ASSERT_TRUE(path_line_to(t.path, t.allocator, std::nan(""), 3));
  EXPECT_EQ(t.path.nodes.data[0].p1.x, 2 * 8388607.0);
  EXPECT_EQ(t.path.nodes.data[0].p1.y, -8388608.0);
  EXPECT_EQ(t.path.nodes.data[1].p1.x, 2 * 8388607.0);
}

TEST(Path, MovesRepeatingTheLastMoveAreDroppedAndALineWithoutAPointMoves) {
  TestPath t;
  // With no current point this is stored as a move to (1, 1), so the explicit move there is a
  // repeat and vanishes. The move to (2, 1) is added after it, not written over it.
  ASSERT_TRUE(path_line_to(t.path, t.allocator, 1, 1));
  ASSERT_TRUE(path_move_to(t.path, t.allocator, 1, 1));
  ASSERT_TRUE(path_move_to(t.path, t.allocator, 2, 1));
  ASSERT_TRUE(path_line_to(t.path, t.allocator, 3, 1));
  ASSERT_TRUE(path_line_to(t.path, t.allocator, 3, 1));  // repeated lines stay
  EXPECT_EQ(t.kinds(), (std::vector{Kind::move_to, Kind::move_to, Kind::line_to, Kind::line_to}));
}

TEST(Path, CurveWithoutACurrentPointFailsBeforeAllocating) {
  TestPath t;
  EXPECT_EQ(path_curve_to(t.path, t.allocator, 1, 1, 2, 2, 3, 3).error(), Error::NoCurrentPoint);
  EXPECT_EQ(t.counting.allocations, 0u);
}

TEST(Path, CloseAppendsAMoveBackToTheStart) {
  TestPath t;
  // Closing a path without a current point succeeds and adds nothing.
  ASSERT_TRUE(path_close(t.path, t.allocator));
  EXPECT_TRUE(t.kinds().empty());
  ASSERT_TRUE(path_move_to(t.path, t.allocator, 1, 2));
  ASSERT_TRUE(path_line_to(t.path, t.allocator, 5, 2));
  ASSERT_TRUE(path_line_to(t.path, t.allocator, 5, 6));
  ASSERT_TRUE(path_close(t.path, t.allocator));
  EXPECT_EQ(t.kinds(), (std::vector{Kind::move_to, Kind::line_to, Kind::line_to, Kind::close_path, Kind::move_to}));
  EXPECT_EQ(t.path.nodes.back().p1.x, 1);
  EXPECT_EQ(t.path.current->y, 2);
}

TEST(Path, FailedGrowthLeavesThePathAsItWas) {
  TestPath t;
  ASSERT_TRUE(path_move_to(t.path, t.allocator, 0, 0));
  // Filling the list exactly to its capacity forces the next append to allocate.
  const size_t capacity = t.path.nodes.capacity;
  while (t.path.nodes.length < capacity) ASSERT_TRUE(path_line_to(t.path, t.allocator, 1, 1));
  // The index of the next allocation equals the number made so far, so that one fails.
  t.counting.fail_index = t.counting.allocations;
  EXPECT_EQ(path_line_to(t.path, t.allocator, 9, 9).error(), Error::OutOfMemory);
  EXPECT_EQ(path_close(t.path, t.allocator).error(), Error::OutOfMemory);
  EXPECT_EQ(t.path.nodes.length, capacity);
  EXPECT_EQ(t.path.current->x, 1);
}

TEST(Path, FullCircleIsTwoHalvesOfQuarterCurves) {
  TestPath t;
  ASSERT_TRUE(path_arc(path_arc_sink(t.path, t.allocator), {}, 0, 0, 10, 0, 2 * M_PI, 0.1));
  // Only one move appears: the second half opens with a line to its first point, which is exactly
  // where the first half ended, and the sink drops it.
  EXPECT_EQ(t.kinds(), (std::vector{Kind::move_to, Kind::curve_to, Kind::curve_to, Kind::curve_to, Kind::curve_to}));
  EXPECT_EQ(t.path.nodes.data[0].p1.x, 10);
  EXPECT_NEAR(t.path.nodes.data[2].p3.x, -10, 1e-12);
  // The first control point sits straight above (10, 0) at 10 × 4/3 × tan(π/8), about 5.52.
  EXPECT_NEAR(t.path.nodes.data[1].p1.y, 10 * 4.0 / 3.0 * std::tan(M_PI / 8), 1e-12);
}

TEST(Path, ArcWithNoSweepIsOneLineAndHugeSweepsAreReduced) {
  TestPath t;
  ASSERT_TRUE(path_move_to(t.path, t.allocator, 0, 0));
  // The arc's only point is (0, 4), away from the current point, so the line is kept.
  ASSERT_TRUE(path_arc(path_arc_sink(t.path, t.allocator), {}, 0, 0, 4, M_PI / 2, M_PI / 2));
  EXPECT_EQ(t.kinds(), (std::vector{Kind::move_to, Kind::line_to}));
  EXPECT_NEAR(t.path.nodes.data[1].p1.y, 4, 1e-12);

  // A sweep of 10^7 radians keeps 65536 turns plus the remainder, halved
  // into 2^18 pieces just over a quarter turn (two curves each); the whole
  // sweep would take over six million curves.
  TestPath huge;
  ASSERT_TRUE(path_arc(path_arc_sink(huge.path, huge.allocator), {}, 0, 0, 10, 0, 1e7, 0.1));
  // One opening move plus two curves for each of the 2^18 pieces; the lines between pieces are
  // dropped.
  EXPECT_EQ(huge.path.nodes.length, 1 + 2u * (1u << 18));
}

TEST(Path, ArcStopsAtTheFirstFailureAndKeepsWhatItAppended) {
  TestPath t;
  ASSERT_TRUE(path_move_to(t.path, t.allocator, 10, 0));  // room for three nodes
  t.counting.fail_index = t.counting.allocations;
  // The opening line is dropped because the path is already at (10, 0). Two curves fill the
  // remaining room and the third, in the second half, has to grow the list and fails.
  EXPECT_EQ(path_arc(path_arc_sink(t.path, t.allocator), {}, 0, 0, 10, 0, 2 * M_PI).error(), Error::OutOfMemory);
  EXPECT_EQ(t.kinds(), (std::vector{Kind::move_to, Kind::curve_to, Kind::curve_to}));
}

}  // namespace
}  // namespace plinket::raster
