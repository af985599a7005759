#include "OrvaneApp/automation/SeenRuns.h"

#include <gtest/gtest.h>

#include <vector>

namespace orvane {
namespace {

using SeenRun = CallerIdentity::Run;

TEST(SeenRuns, ARunSeenStandingIsReplacedWhenItIsLookedThroughLater) {
  SeenRuns seen;
  const SeenRun tool{501, 10}, shell{500, 5}, later{501, 11};
  EXPECT_FALSE(seen.replaced(std::vector{shell}, std::vector{tool}));
  // The same run now looked through: it exec'd what the walk looks through.
  EXPECT_TRUE(seen.replaced(std::vector{tool}, {}));
  // A shell never seen standing, and another run of the tool's ID, are new.
  EXPECT_FALSE(seen.replaced(std::vector{shell, later}, {}));
  seen.forgetExited([&](const SeenRun& run) { return run != tool; });
  EXPECT_FALSE(seen.replaced(std::vector{tool}, {}));
}

TEST(SeenRuns, BeyondItsLimitTheOldestRunsGo) {
  SeenRuns seen;
  std::vector<SeenRun> runs;
  for (uint64_t i = 0; i < SeenRuns::limit + 10; ++i) runs.push_back({static_cast<int32_t>(i + 2), 1000 + i});
  ::testing::internal::CaptureStderr();
  EXPECT_FALSE(seen.replaced({}, runs));
  EXPECT_NE(::testing::internal::GetCapturedStderr().find("the oldest are forgotten"), std::string::npos);
  EXPECT_EQ(seen.size(), SeenRuns::limit);
  EXPECT_FALSE(seen.replaced(std::vector{runs.front()}, {}));
  EXPECT_TRUE(seen.replaced(std::vector{runs.back()}, {}));
}

}  // namespace
}  // namespace orvane
