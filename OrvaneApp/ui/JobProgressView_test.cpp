/*
 * Checks the bar's geometry straight from fills(), with no window, and then the repaint after a
 * colour change through a real display pass, read back from lastDrawn().
 */
#include "OrvaneApp/ui/JobProgressView.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/appkit/Window.h"

namespace orvane {
namespace {

using platform::Rect;

TEST(JobProgressViewTest, TheBarFollowsTheFractionWithinTheBounds) {
  JobProgressView view(Rect{{5, 7}, {40, 3}});
  struct Case {
    double fraction;
    std::optional<double> barWidth;
  };
  // Zero, negative and NaN fractions leave the track alone; anything above 1 stops at the full 40.
  const Case cases[] = {{0, std::nullopt}, {-0.5, std::nullopt}, {std::nan(""), std::nullopt},
                        {0.5, 20},         {1, 40},              {3, 40}};
  for (const auto& c : cases) {
    view.setFraction(c.fraction);
    auto fills = view.fills();
    ASSERT_EQ(fills.size(), c.barWidth ? 2u : 1u) << c.fraction;
    // Fills are in the view's own coordinates, so the frame's origin of 5, 7 does not appear.
    EXPECT_EQ(fills[0].rect, (Rect{{0, 0}, {40, 3}}));
    EXPECT_EQ(fills[0].color.alpha, JobProgressView::trackAlpha);
    if (c.barWidth) {
      EXPECT_EQ(fills[1].rect, (Rect{{0, 0}, {*c.barWidth, 3}})) << c.fraction;
      EXPECT_EQ(fills[1].radius, 1.5);
    }
  }
}

TEST(JobProgressViewTest, AColourChangeRepaintsTrackAndBar) {
  auto view = std::make_shared<JobProgressView>(Rect{{0, 0}, {40, 3}});
  platform::Window window(Rect{{0, 0}, {100, 100}});
  window.setContentView(std::make_shared<platform::View>(Rect{{0, 0}, {100, 100}}));
  window.contentView()->addSubview(view);
  view->setFraction(0.5);
  // This first pass clears the pending repaint, so needsDisplay() below can only come from
  // setColor().
  window.displayIfNeeded();
  ASSERT_EQ(view->lastDrawn().size(), 2u);
  JobProgressView::Color red{1, 0, 0, 1};
  view->setColor(red);
  EXPECT_TRUE(view->needsDisplay());
  window.displayIfNeeded();
  EXPECT_EQ(view->lastDrawn()[1].color, red);
  EXPECT_EQ(view->lastDrawn()[0].color, (JobProgressView::Color{1, 0, 0, JobProgressView::trackAlpha}));
}

}  // namespace
}  // namespace orvane
