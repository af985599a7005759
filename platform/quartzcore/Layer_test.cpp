/*
 * Checks animation values against a clock moved by hand, and the moves of a sublayer between
 * parents. The model opacity is set to 0 in the animation tests, so a nonzero reading has to come
 * from a running animation.
 */
#include "platform/quartzcore/Layer.h"

#include <gtest/gtest.h>

namespace orvane::platform {
namespace {

struct Clocked : ::testing::Test {
  std::shared_ptr<TestMediaClock> clock = std::make_shared<TestMediaClock>();
  Clocked() { MediaClock::install(clock); }
  ~Clocked() override { MediaClock::install(nullptr); }
};

using LayerAnimation = Clocked;

TEST_F(LayerAnimation, KeyframesGivePresentationValuesUntilTheyEnd) {
  Layer layer;
  layer.opacity = 0;
  layer.add({"opacity", {1, 1, 0}, {0, 0.4, 1}, 0.5}, "flash");
  const std::pair<double, double> samples[] = {{0, 1}, {0.1, 1}, {0.2, 1}, {0.35, 0.5}, {0.5, 0}};
  double at = 0;
  for (const auto& [time, opacity] : samples) {
    // The samples hold absolute times while the clock takes steps, so the difference is passed on.
    clock->advance(time - at);
    at = time;
    EXPECT_NEAR(layer.presentationOpacity(), opacity, 1e-9) << time;
  }
  EXPECT_FALSE(layer.hasAnimation("flash"));
  EXPECT_EQ(layer.presentationOpacity(), 0);
}

TEST_F(LayerAnimation, AddingUnderAKeyRestartsAndRemovingStops) {
  Layer layer;
  layer.opacity = 0;
  layer.add({"opacity", {1, 0}, {}, 1}, "fade");
  clock->advance(0.75);
  layer.add({"opacity", {1, 0}, {}, 1}, "fade");
  // Had the first fade run on, the opacity at 0.75 would be 0.25; a reading of 1 shows the
  // restart.
  EXPECT_DOUBLE_EQ(layer.presentationOpacity(), 1);
  layer.removeAnimation("fade");
  EXPECT_EQ(layer.presentationOpacity(), 0);
  KeyframeAnimation pulse{"opacity", {0, 1}, {}, 1};
  pulse.repeats = true;
  layer.add(pulse, "pulse");
  // Five full rounds and a quarter: the ramp from 0 to 1 stands at 0.25, and repeating keeps it
  // from being dropped.
  clock->advance(5.25);
  EXPECT_DOUBLE_EQ(layer.presentationOpacity(), 0.25);
  EXPECT_TRUE(layer.hasAnimation("pulse"));
}

TEST(LayerTree, SublayersMoveBetweenParents) {
  Layer a;
  Layer b;
  auto ring = std::make_shared<Layer>();
  a.addSublayer(ring);
  // Adding to the second parent must take the layer out of the first without a separate call.
  b.addSublayer(ring);
  EXPECT_TRUE(a.sublayers().empty());
  ASSERT_EQ(b.sublayers().size(), 1u);
  ring->removeFromSuperlayer();
  EXPECT_TRUE(b.sublayers().empty());
}

}  // namespace
}  // namespace orvane::platform
