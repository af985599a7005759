/*
 * Drives a power indicator through its modes, battery levels and both layouts, and checks the
 * drawing it reports rather than painted pixels. The fixture puts the view in a window, so that
 * clicks pass through hit testing and the explanation panel has a position to take. The height
 * test needs no window and replaces the text measure with simple arithmetic.
 */
#include "OrvaneApp/activity/PowerIndicatorView.h"

#include <gtest/gtest.h>

#include "platform/appkit/Window.h"

namespace orvane {
namespace {

using platform::Rect;

struct PowerIndicatorFixture : ::testing::Test {
  platform::Window window{Rect{{100, 100}, {400, 300}}};
  std::shared_ptr<PowerIndicatorView> view = std::make_shared<PowerIndicatorView>(Rect{{0, 0}, {280, 44}});
  PowerIndicatorFixture() { window.contentView()->addSubview(view); }

  // A click at a point of the view's own (flipped) coordinates.
  void click(platform::Point local) {
    platform::MouseEvent event;
    event.locationInWindow = view->convertPointTo(local, nullptr);
    // A failed assertion here leaves only this helper: the view gets no mouse events and the test
    // goes on to its next check.
    ASSERT_EQ(window.hitTest(event.locationInWindow), view.get());
    view->mouseDown(event);
    view->mouseUp(event);
  }
};

TEST_F(PowerIndicatorFixture, TheNormalModeIsHiddenAndInert) {
  EXPECT_TRUE(view->isHidden());
  EXPECT_FALSE(view->drawing());
  view->accessibilityPerformPress();
  EXPECT_FALSE(view->expanded());
  view->setMode(PowerMode::lowPower);
  EXPECT_FALSE(view->isHidden());
  view->setExpanded(true);
  view->setMode(PowerMode::normal);
  EXPECT_TRUE(view->isHidden());
  EXPECT_FALSE(view->expanded());
}

TEST_F(PowerIndicatorFixture, LowPowerCardWithBattery) {
  view->setMode(PowerMode::lowPower);
  view->setBatteryLevel(0.42);
  EXPECT_EQ(view->cardFrame(), (Rect{{10, 6}, {260, 38}}));
  auto d = view->drawing();
  ASSERT_TRUE(d);
  EXPECT_EQ(d->symbol, "battery.50percent");
  EXPECT_EQ(d->symbolPointSize, 13);
  EXPECT_EQ(d->tint, PowerIndicatorView::Tint::yellow);
  // The symbol centres on the card's middle: the card runs from y 6 to 44, which gives 25.
  EXPECT_EQ(d->center, (platform::Point{34, 25}));
  EXPECT_EQ(d->titleX, 54);
  EXPECT_EQ(d->charge, "42%");
  EXPECT_FALSE(d->bodyY);
  EXPECT_EQ(view->accessibilityValue(), "42%");
  EXPECT_EQ(view->accessibilityLabel(), "Low Power");
  EXPECT_EQ(view->explanationText().substr(0, view->explanationText().find('\n')), "Low Power \u00b7 Battery 42%");

  int toggles = 0;
  view->onToggle = [&] { ++toggles; };
  click({100, 24});
  EXPECT_TRUE(view->expanded());
  EXPECT_EQ(toggles, 1);
  EXPECT_EQ(view->drawing()->bodyY, 44);
  // The point lies inside the view but over the card's top edge at y 6, so the view is hit and
  // still ignores the click.
  click({100, 2});  // above the card
  EXPECT_EQ(toggles, 1);

  view->setBatteryLevel(std::nullopt);
  EXPECT_EQ(view->drawing()->symbol, "leaf.fill");
  EXPECT_FALSE(view->drawing()->charge);
  EXPECT_EQ(view->explanationText().substr(0, view->explanationText().find('\n')), "Low Power");
}

TEST_F(PowerIndicatorFixture, HotCardAndCompactTile) {
  view->setMode(PowerMode::hot);
  auto d = view->drawing();
  EXPECT_EQ(d->hotTile, (Rect{{23, 14}, {22, 22}}));
  EXPECT_EQ(d->symbol, "thermometer.high");
  EXPECT_EQ(d->symbolPointSize, 12);
  EXPECT_TRUE(d->whiteSymbol);
  EXPECT_FALSE(d->charge);

  view->setFrame(Rect{{0, 0}, {22, 22}});
  view->setCompact(true);
  view->setHovered(true);
  d = view->drawing();
  EXPECT_EQ(d->card, (Rect{{0, 0}, {22, 22}}));
  EXPECT_EQ(d->cardAlpha, 0.8);
  EXPECT_EQ(d->symbolPointSize, 13);

  click({11, 11});
  ASSERT_TRUE(view->explanationVisible());
  // The panel's frame is in screen coordinates: the window's left edge at 100, the tile's width of
  // 22, then the gap.
  EXPECT_EQ(view->panel()->frame().minX(), 100 + 22 + RailSidePanel::gap);
  EXPECT_EQ(view->panel()->frame().size.width, 284);
  EXPECT_TRUE(view->panel()->ignoresMouseEvents());
  click({11, 11});
  EXPECT_FALSE(view->explanationVisible());
  click({11, 11});
  view->setCompact(false);
  EXPECT_FALSE(view->explanationVisible());
}

TEST(PowerIndicatorViewTest, PreferredHeightGrowsWithTheWrappedExplanation) {
  double measuredAt = -1;
  PowerIndicatorView view(Rect{{0, 0}, {280, 44}}, {}, [&](const std::string&, double, double width) {
    measuredAt = width;
    return 40000 / width;
  });
  view.setMode(PowerMode::lowPower);
  EXPECT_EQ(view.preferredHeight(280), 44);
  view.setExpanded(true);
  // The text gets 280 - 54 - 18 = 208 points, so the fake measure returns 40000 / 208 = 192.3,
  // which is rounded up to 193. At a view width of 200 only 128 points remain and the text
  // measures 312.5.
  EXPECT_EQ(view.preferredHeight(280), 44 + 193 + 6 + 4);
  EXPECT_EQ(measuredAt, 280 - 54 - 18);
  EXPECT_GT(view.preferredHeight(200), view.preferredHeight(280));
}

}  // namespace
}  // namespace orvane
