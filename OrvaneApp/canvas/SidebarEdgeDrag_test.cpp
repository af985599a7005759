/*
 * Checks the edge drag as running state: deltas given to step() add up, so the order of the steps
 * matters, and release() turns a pull into the settings to adopt or into nothing.
 */
#include "OrvaneApp/canvas/SidebarEdgeDrag.h"

#include <gtest/gtest.h>

namespace orvane {
namespace {

using Step = SidebarEdgeDrag::Step;
using Pull = SidebarEdgeDrag::Pull;
constexpr auto kFull = orvane::SidebarStyle::full;
constexpr auto kMinimal = orvane::SidebarStyle::minimal;

TEST(SidebarEdgeDrag, RevealsAHiddenSidebar) {
  SidebarEdgeDrag full({false, 300, kFull}, 0);
  EXPECT_EQ(full.step(10, 60, 1000), (Step{false, 300, kFull, std::nullopt}));
  EXPECT_EQ(full.step(6, 60, 1000), (Step{true, 300, kFull, std::nullopt}));
  // The travel is now 10 + 6 + 400.5 = 416.5, reported as 417; the next step goes past 2000 and is
  // held at 1000.
  EXPECT_EQ(full.step(400.5, 60, 1000), (Step{true, 417, kFull, std::nullopt}));
  EXPECT_EQ(full.step(2000, 60, 1000), (Step{true, 1000, kFull, std::nullopt}));

  SidebarEdgeDrag rail({false, 300, kMinimal}, 0);
  EXPECT_EQ(rail.step(75, 60, 1000), (Step{true, 300, kMinimal, std::nullopt}));
  EXPECT_EQ(rail.step(1, 60, 1000), (Step{true, 300, kFull, std::nullopt}));
}

TEST(SidebarEdgeDrag, AShownSidebarResizesThenPulls) {
  SidebarEdgeDrag full({true, 260, kFull}, 260);
  EXPECT_EQ(full.step(-60, 60, 1000), (Step{true, 200, kFull, std::nullopt}));
  // 260 - 60 - 40 = 160 lies 20 below the least full width of 180, a pull of 0.5; at 140, 40
  // below, it reaches 1.
  EXPECT_EQ(full.step(-40, 60, 1000), (Step{true, 180, kFull, Pull{kMinimal, 0.5}}));
  const Step pulled = full.step(-20, 60, 1000);
  EXPECT_EQ(pulled, (Step{true, 180, kFull, Pull{kMinimal, 1}}));
  // A pull of 1 takes the other style and brings back the starting width of 260; 0.99 yields
  // nothing.
  EXPECT_EQ(full.release(pulled.pull), (Step{true, 260, kMinimal, std::nullopt}));
  EXPECT_EQ(full.release(Pull{kMinimal, 0.99}), std::nullopt);
  EXPECT_EQ(full.release(std::nullopt), std::nullopt);
  EXPECT_EQ(full.step(-130, 60, 1000), (Step{false, 260, kFull, std::nullopt}));

  SidebarEdgeDrag rail({true, 260, kMinimal}, 60);
  EXPECT_EQ(rail.step(-10, 60, 1000), (Step{true, std::nullopt, kMinimal, std::nullopt}));
  const Step toward = rail.step(50, 60, 1000);
  EXPECT_EQ(toward, (Step{true, std::nullopt, kMinimal, Pull{kFull, 1}}));
  EXPECT_EQ(rail.release(toward.pull), (Step{true, 260, kFull, std::nullopt}));
}

}  // namespace
}  // namespace orvane
