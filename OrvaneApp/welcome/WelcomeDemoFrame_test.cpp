#include "OrvaneApp/welcome/WelcomeDemoFrame.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "OrvaneApp/welcome/WelcomeDemoDrawing.h"
#include "OrvaneApp/welcome/WelcomeDemoDrawing_test.h"
#include "OrvaneApp/welcome/WelcomeView.h"

namespace orvane {
namespace {

using welcome_demo_drawing_test::Painting;

WelcomeDemo demoAt(WelcomeSlide slide, double elapsed) {
  WelcomeDemo demo;
  demo.slide = slide;
  demo.elapsed = elapsed;
  return demo;
}

WelcomeDemoFrame frameAt(WelcomeSlide slide, double elapsed) { return WelcomeDemoDrawing::frame(demoAt(slide, elapsed)); }

// The stage as the welcome window shows it.
bool samePixels(WelcomeSlide slide, double a, double b) {
  const auto paint = [&](double elapsed) {
    return [slide, elapsed](cairo_t* cr) { WelcomeDemoDrawing::stage(cr, demoAt(slide, elapsed), {{0, 0}, {640, 360}}); };
  };
  Painting first(640, 360, paint(a)), second(640, 360, paint(b));
  const size_t bytes = size_t(cairo_image_surface_get_stride(first.surface)) * 360;
  return std::memcmp(cairo_image_surface_get_data(first.surface), cairo_image_surface_get_data(second.surface),
                     bytes) == 0;
}

// Where each slide stands still and where it moves, a frame at a time.
TEST(WelcomeDemoFrame, EqualWhereTheDemonstrationStandsStillOnly) {
  struct Case {
    WelcomeSlide slide;
    double from, to;
    bool still;
    double step = WelcomeView::frameInterval;  // a tick
  };
  const Case cases[] = {
      {WelcomeSlide::extend, 1.7, 4.2, true},          // two terminals, before the third comes
      {WelcomeSlide::extend, 5.2, 6.4, false},         // the pan
      {WelcomeSlide::overview, 6.4, 9.5, true},        // back in a terminal of the second workspace
      {WelcomeSlide::overview, 2.7, 4.9, false},       // the zoom out and the pointer
      {WelcomeSlide::links, 2.6, 5.9, true},           // the preview open
      {WelcomeSlide::agents, 12.6, 15.9, true},
      {WelcomeSlide::settings, 9.8, 15.3, true},
      {WelcomeSlide::share, 0, 3.9, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << welcome::info(c.slide).title << " from " << c.from);
    WelcomeDemoFrame previous = frameAt(c.slide, c.from);
    for (double t = c.from + c.step; t < c.to; t += c.step) {
      WelcomeDemoFrame frame = frameAt(c.slide, t);
      ASSERT_EQ(frame == previous, c.still) << "at " << t << " s";
      previous = std::move(frame);
    }
  }
}

// The waiting ring pulses to the loop's end: at its turns it holds a step
// for a few ticks, never as long as a third of a second.
TEST(WelcomeDemoFrame, WaitingRingNeverRestsLong) {
  WelcomeDemoFrame previous = frameAt(WelcomeSlide::notifications, 6.7);
  int still = 0, longest = 0;
  for (double t = 6.7 + WelcomeView::frameInterval; t < 15.9; t += WelcomeView::frameInterval) {
    WelcomeDemoFrame frame = frameAt(WelcomeSlide::notifications, t);
    still = frame == previous ? still + 1 : 0;
    longest = std::max(longest, still);
    previous = std::move(frame);
  }
  EXPECT_GT(longest, 0) << "a step drawn at every tick";
  EXPECT_LT(longest, 10);
}

// The drawing reads nothing but the frame: two moments whose frames
// compare equal paint the same pixels, in every slide, whatever was drawn
// before.
TEST(WelcomeDemoFrame, EqualFramesPaintTheSamePixels) {
  for (const WelcomeSlideInfo& info : welcome::kSlides) {
    SCOPED_TRACE(info.title);
    int compared = 0;
    for (double t = 0; t + 1 < info.animationDuration; t += 0.25) {
      for (const double later : {t + WelcomeView::frameInterval, t + 1}) {
        if (!(frameAt(info.slide, t) == frameAt(info.slide, later))) continue;
        EXPECT_TRUE(samePixels(info.slide, t, later)) << "at " << t << " and " << later << " s";
        ++compared;
      }
    }
    EXPECT_GT(compared, 0) << "no still moment";
  }
}

TEST(WelcomeDemoFrame, MotionReducedShowsOneFrame) {
  WelcomeDemo demo = demoAt(WelcomeSlide::notifications, 9);
  demo.reduceMotion = true;
  const WelcomeDemoFrame still = WelcomeDemoDrawing::frame(demo);
  demo.elapsed = 9.5;
  EXPECT_TRUE(WelcomeDemoDrawing::frame(demo) == still) << "the waiting ring does not pulse";
  EXPECT_FALSE(frameAt(WelcomeSlide::notifications, 9.5) == frameAt(WelcomeSlide::notifications, 9));
}

}  // namespace
}  // namespace orvane
