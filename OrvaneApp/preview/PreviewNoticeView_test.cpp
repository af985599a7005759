/*
 * Drives the banner through its life with clocks the test moves by hand, then checks its layout.
 * Dispatch delays and media time come from separate clocks, so the fixture's advance moves both
 * before it runs the main loop. The fade is checked by drawing into an image and reading a pixel,
 * not by asking the view for its opacity.
 */
#include "OrvaneApp/preview/PreviewNoticeView.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include "platform/appkit/GraphicsContext.h"
#include "platform/dispatch/DispatchClock.h"
#include "platform/dispatch/MainLoop.h"
#include "platform/quartzcore/MediaClock.h"

namespace orvane {
namespace {

struct PreviewNoticeViewTest : ::testing::Test {
  platform::TestClock clock;
  std::shared_ptr<platform::TestMediaClock> media = std::make_shared<platform::TestMediaClock>();
  std::shared_ptr<PreviewNoticeView> notice = PreviewNoticeView::make();
  std::vector<std::pair<std::string, int>> announced;

  PreviewNoticeViewTest() {
    platform::MediaClock::install(media);
    media->advance(1000);
    notice->onAnnounce = [this](const std::string& text, int priority) {
      announced.push_back({text, priority});
    };
    // A fixed size keeps the expected frames independent of the installed fonts.
    notice->measure = [](const std::string&) { return platform::Size{100, 14}; };
  }
  // Takes the test clock out again, so it doesn't stay installed for later tests.
  ~PreviewNoticeViewTest() override { platform::MediaClock::install(nullptr); }
  // The opacity of the banner's fill as drawn, left of its text.
  double drawnAlpha() {
    // Gives the banner its size, which the image below is made to match.
    notice->place(platform::makeRect(0, 0, 400, 300));
    const platform::Size size = notice->bounds().size;
    cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, int(size.width), int(size.height));
    cairo_t* cr = cairo_create(image);
    {
      platform::CairoContextSource source(cr);
      // draw paints into the current context, so it has to run while this scope is alive.
      platform::GraphicsContext::Scope scope(&source);
      notice->draw(notice->bounds());
    }
    cairo_destroy(cr);
    cairo_surface_flush(image);
    const auto* row = cairo_image_surface_get_data(image) + cairo_image_surface_get_stride(image) * int(size.height / 2);
    // Pixel 4 of the middle row lies inside the fill but left of the label, which starts at 12.
    // The top byte of an ARGB32 pixel is its alpha.
    const double alpha = (reinterpret_cast<const uint32_t*>(row)[4] >> 24) / 255.0;
    cairo_surface_destroy(image);
    return alpha;
  }
  void advance(double seconds) {
    // Media time moves first, so callbacks that run in this step already see the new time.
    media->advance(seconds);
    clock.advance(
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::duration<double>(seconds)));
    platform::MainLoop::runUntilIdle();
  }
};

TEST_F(PreviewNoticeViewTest, RepeatedNoticesCountAndAnnounceAtMostOnceASecond) {
  EXPECT_TRUE(notice->isHidden());
  notice->show("First");
  EXPECT_EQ(notice->text(), "First");
  EXPECT_EQ(announced, (std::vector<std::pair<std::string, int>>{{"First", 50}}));
  advance(0.2);
  notice->show("Second");
  EXPECT_EQ(notice->text(), "Second (2 refused; see orvane preview console)");
  advance(0.2);
  notice->show("Third");
  EXPECT_EQ(notice->text(), "Third (3 refused; see orvane preview console)");
  EXPECT_EQ(notice->accessibilityLabel(), notice->text());
  // Only 0.4 seconds have passed since the first announcement, so the later two are waiting.
  EXPECT_EQ(announced.size(), 1u);
  advance(0.7);
  // At 1.1 seconds the one scheduled post has run, with the third text; the second was never
  // announced.
  ASSERT_EQ(announced.size(), 2u);
  EXPECT_EQ(announced[1].first, "Third (3 refused; see orvane preview console)");
  // Faded out over 0.3 seconds from 5 seconds after the last notice, then
  // hidden; the count restarts.
  EXPECT_NEAR(drawnAlpha(), PreviewNoticeView::kBackgroundAlpha, 0.01);
  // The last notice came at 0.4, so its delay ends at 5.4, within this step to 6.0. The fade
  // starts when the callback runs at the end of the step, which is why the banner is still at full
  // strength here.
  advance(4.9);
  EXPECT_FALSE(notice->isHidden());
  EXPECT_NEAR(drawnAlpha(), PreviewNoticeView::kBackgroundAlpha, 0.01);
  advance(0.15);
  // Half of the 0.3 second fade has passed, so the alpha is about 0.39.
  EXPECT_NEAR(drawnAlpha(), PreviewNoticeView::kBackgroundAlpha / 2, 0.02);
  advance(0.15);
  EXPECT_TRUE(notice->isHidden());
  notice->show("Again");
  EXPECT_EQ(notice->count(), 1);
  EXPECT_EQ(notice->text(), "Again");
  EXPECT_NEAR(drawnAlpha(), PreviewNoticeView::kBackgroundAlpha, 0.01);
}

TEST_F(PreviewNoticeViewTest, SitsCentredTwelvePointsAboveTheBottom) {
  notice->show("x");
  notice->place(platform::makeRect(0, 0, 400, 300));
  EXPECT_EQ(notice->frame(), platform::makeRect(138, 264, 124, 24));
  EXPECT_EQ(notice->labelFrame(), platform::makeRect(12, 5, 100, 14));
  notice->place(platform::makeRect(0, 0, 100, 300));
  // The pane is too narrow for the text, so the width is 100 - 24 = 76 and not 124.
  EXPECT_EQ(notice->frame().size.width, 76);
}

}  // namespace
}  // namespace orvane
