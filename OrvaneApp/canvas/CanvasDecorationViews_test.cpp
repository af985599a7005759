#include "OrvaneApp/canvas/CanvasDecorationViews.h"

#include <gtest/gtest.h>

namespace orvane {
namespace {

using platform::makeRect;

struct Clocked : ::testing::Test {
  std::shared_ptr<platform::TestMediaClock> clock = std::make_shared<platform::TestMediaClock>();
  Clocked() { platform::MediaClock::install(clock); }
  ~Clocked() override { platform::MediaClock::install(nullptr); }
};

using CanvasDecorations = Clocked;

TEST_F(CanvasDecorations, TheFocusFrameFlashesAndStops) {
  CanvasFocusFrameView frame;
  EXPECT_EQ(frame.layer().presentationOpacity(), 0);
  EXPECT_EQ(frame.layer().cornerRadius, 10);
  frame.flash();
  clock->advance(0.3);
  frame.flash();  // restarts
  clock->advance(0.3);
  EXPECT_TRUE(frame.isFlashing());
  EXPECT_DOUBLE_EQ(frame.layer().presentationOpacity(), 1 - (0.3 - 0.2) / 0.3);
  frame.stop();
  EXPECT_FALSE(frame.isFlashing());
  EXPECT_EQ(frame.layer().presentationOpacity(), 0);
  EXPECT_EQ(frame.hitTest({1, 1}), nullptr);
}

TEST_F(CanvasDecorations, OutlineRingsShowFlashAndHide) {
  CanvasResizeOutlineView outline;
  outline.show({});
  EXPECT_FALSE(outline.isShowing());  // no rings
  outline.show({makeRect(10, 10, 100, 50), makeRect(120, 10, 100, 50)});
  EXPECT_TRUE(outline.isShowing());
  EXPECT_EQ(outline.ringFrames()[0], makeRect(8, 8, 104, 54));
  EXPECT_EQ(outline.layer().sublayers().size(), 2u);
  outline.place({makeRect(0, 0, 10, 10)});
  EXPECT_EQ(outline.layer().sublayers().size(), 1u);
  EXPECT_TRUE(outline.isShowing());

  outline.flash({makeRect(0, 0, 10, 10)});
  EXPECT_TRUE(outline.isShowing());
  clock->advance(0.6);
  EXPECT_FALSE(outline.isShowing());  // the flash ended at opacity 0
  EXPECT_EQ(outline.ringFrames().size(), 1u);
  outline.show({makeRect(0, 0, 10, 10)});
  outline.hide();
  EXPECT_FALSE(outline.isShowing());
  EXPECT_TRUE(outline.layer().sublayers().empty());
}

TEST(CanvasLogo, DotsFollowTheBrailleLayout) {
  // U+2801 (dot 1), U+2880 (dot 8) on line 0; U+28FF (all) on line 1.
  const CanvasLogoView logo("\xe2\xa0\x81\xe2\xa2\x80\n\n\xe2\xa3\xbf");
  const auto& dots = logo.dots();
  ASSERT_EQ(dots.size(), 10u);
  EXPECT_EQ(dots[0], makeRect(1, 1, 1.8, 1.8));
  EXPECT_EQ(dots[1], makeRect(7 + 3 + 1, 9 + 1, 1.8, 1.8));
  EXPECT_EQ(dots[2], makeRect(1, 14 + 1, 1.8, 1.8));
  EXPECT_EQ(dots[9], makeRect(3 + 1, 14 + 9 + 1, 1.8, 1.8));
  CanvasLogoView wide("", makeRect(0, 0, 200, 140));
  EXPECT_EQ(wide.shortcutOrigin().x, (200 - 29.25) / 2);
}

}  // namespace
}  // namespace orvane
