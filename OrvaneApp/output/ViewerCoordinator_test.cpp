/*
 * Checks the coordinator's list with a fake viewer that counts its calls: presenting adds and
 * shows, closing removes through onClose, and cleanup closes what is left.
 */
#include "OrvaneApp/output/ViewerCoordinator.h"

#include <gtest/gtest.h>

namespace orvane {
namespace viewer_coordinator_test {
namespace {

struct FakeViewer : SnapshotViewer {
  int shown = 0;
  int closed = 0;
  void showWindow() override { ++shown; }
  void close() override {
    ++closed;
    // The callback is moved out before it runs, so the call does not depend on the member.
    if (auto done = std::move(onClose)) done();
  }
};

TEST(ViewerCoordinatorTest, ListsShowsAndForgetsOnClose) {
  auto coordinator = std::make_shared<ViewerCoordinator<FakeViewer>>(2);
  auto a = coordinator->present(std::make_shared<FakeViewer>());
  auto b = coordinator->present(std::make_shared<FakeViewer>());
  EXPECT_EQ(a->shown, 1);
  EXPECT_FALSE(coordinator->canShow());
  auto c = coordinator->present(std::make_shared<FakeViewer>());
  EXPECT_EQ(coordinator->viewers().size(), 3u) << "present does not consult the limit";
  a->close();
  EXPECT_EQ(coordinator->viewers(), (std::vector<std::shared_ptr<FakeViewer>>{b, c}));
  // Three were listed and one closed, so two remain, which still equals the limit.
  EXPECT_FALSE(coordinator->canShow());
  b->close();
  EXPECT_TRUE(coordinator->canShow());
  coordinator->cleanup();
  EXPECT_EQ(c->closed, 1);
  EXPECT_TRUE(coordinator->viewers().empty());
  // A second cleanup finds an empty list and closes nothing.
  coordinator->cleanup();
}

TEST(ViewerCoordinatorTest, ACloseAfterTheCoordinatorIsGoneDoesNothing) {
  auto viewer = std::make_shared<FakeViewer>();
  {
    auto coordinator = std::make_shared<ViewerCoordinator<FakeViewer>>(8);
    coordinator->present(viewer);
  }
  // The callback holds the coordinator weakly, so it finds nothing to update and returns.
  viewer->close();
  EXPECT_EQ(viewer->closed, 1);
}

}  // namespace
}  // namespace viewer_coordinator_test
}  // namespace orvane
