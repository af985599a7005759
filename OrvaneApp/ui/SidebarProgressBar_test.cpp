#include "OrvaneApp/ui/SidebarProgressBar.h"

#include <gtest/gtest.h>

namespace orvane {
namespace {

using platform::Rect;
using Progress = TerminalSessionMetadata::Progress;

struct SidebarProgressBarFixture : ::testing::Test {
  AmbientMotion::System saved = AmbientMotion::system();
  bool reduce = false;
  bool lowPower = false;
  SidebarProgressBar bar{Rect{{0, 0}, {100, 4}}};
  SidebarProgressBarFixture() {
    AmbientMotion::system().reduceMotion = [this] { return reduce; };
    AmbientMotion::system().lowPowerMode = [this] { return lowPower; };
    AmbientMotion::system().thermalState = [] { return ThermalState::nominal; };
  }
  ~SidebarProgressBarFixture() override { AmbientMotion::system() = saved; }
  const SidebarProgressBar::Layers& update() {
    bar.updateLayer();
    return bar.layers();
  }
};

TEST_F(SidebarProgressBarFixture, DeterminateProgressFillsItsFraction) {
  EXPECT_TRUE(update().barHidden);
  EXPECT_FALSE(update().trackColor);
  bar.setProgress(Progress{Progress::State::normal, 40});
  EXPECT_EQ(update().barFrame, (Rect{{0, 0}, {40, 4}}));
  EXPECT_EQ(update().cornerRadius, 2);
  EXPECT_EQ(update().trackColor, SidebarProgressBar::quaternaryLabelColor);
  bar.setProgress(Progress{Progress::State::normal, std::nullopt});
  EXPECT_EQ(update().barFrame.size.width, 0);
  EXPECT_FALSE(update().barHidden);
  bar.setProgress(Progress{Progress::State::error, 70});
  EXPECT_EQ(update().barFrame.size.width, 70);
  EXPECT_TRUE(update().barAnimations.empty());
}

TEST_F(SidebarProgressBarFixture, IndeterminateProgressSweepsOrFadesOrStandsStill) {
  bar.setProgress(Progress{Progress::State::indeterminate, std::nullopt});
  const auto& layers = update();
  EXPECT_EQ(layers.barFrame, (Rect{{100.0 / 3, 0}, {100.0 / 3, 4}}));
  ASSERT_TRUE(layers.barAnimations.contains("sweep"));
  const auto& sweep = layers.barAnimations.at("sweep");
  EXPECT_EQ(sweep.keyPath, "position.x");
  EXPECT_DOUBLE_EQ(sweep.from, 100.0 / 6);
  EXPECT_DOUBLE_EQ(sweep.to, 100 - 100.0 / 6);
  EXPECT_EQ(sweep.duration, 1.1);
  EXPECT_EQ(sweep.frameRate, AmbientMotion::frameRate);
  update();
  EXPECT_EQ(bar.sweepsMade(), 1);
  bar.setFrameSize({120, 4});
  update();
  EXPECT_EQ(bar.sweepsMade(), 2);
  EXPECT_EQ(bar.sweepWidth(), 120);

  bar.setWindowVisible(false);
  EXPECT_TRUE(update().barAnimations.empty());
  EXPECT_EQ(bar.sweepWidth(), 0);
  bar.setWindowVisible(true);
  reduce = true;
  EXPECT_TRUE(update().barAnimations.contains("fade"));
  EXPECT_FALSE(update().barAnimations.contains("sweep"));
  lowPower = true;
  EXPECT_TRUE(update().barAnimations.empty());
  bar.setProgress(std::nullopt);
  EXPECT_TRUE(update().barHidden);
}

}  // namespace
}  // namespace orvane
