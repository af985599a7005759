#include "OrvaneApp/welcome/WelcomeView.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "OrvaneApp/base/TempFolder_test_util.h"
#include "OrvaneApp/welcome/WelcomeController.h"
#include "OrvaneApp/welcome/WelcomeDemoDrawing_test.h"
#include "OrvaneApp/welcome/WelcomeStageImage_test_util.h"
#include "platform/appkit/GraphicsContext.h"
#include "platform/dispatch/DispatchClock.h"
#include "platform/dispatch/MainLoop.h"

namespace orvane {
namespace {

using namespace std::chrono_literals;

struct WelcomeViewTest : ::testing::Test {
  platform::TestClock clock;
  testing::TempFolder folder;
  std::shared_ptr<platform::UserDefaults> defaults = platform::UserDefaults::open("welcome", folder.path);
  WelcomeModel::Date now = WelcomeModel::Date{} + 50s;
  int closes = 0;
  std::shared_ptr<WelcomeController> controller = WelcomeController::make(
      defaults, [](std::string_view selector) { return "<" + std::string(selector) + ">"; }, [this] { ++closes; },
      [this] { return now; });
  WelcomeModel& model = controller->model();
  WelcomeView& view = controller->view();

  // A click at a point of the view (flipped, filling the window).
  void click(platform::Rect target) {
    const platform::Point p{target.origin.x + target.size.width / 2,
                            target.origin.y + target.size.height / 2};
    platform::MouseEvent event;
    event.locationInWindow = {p.x, 720 - p.y};
    controller->window().sendMouseDown(event);
    controller->window().sendMouseUp(event);
  }
  WelcomeView::Layout layout() { return WelcomeView::layout(view.drawing(now).playPauseSymbol.has_value()); }
};

// The view painted into an 800 × 720 image, its stage over it as the
// window's display pass draws them.
struct ViewPainting : welcome_demo_drawing_test::Painting {
  explicit ViewPainting(WelcomeView& view)
      : Painting(800, 720, [&](cairo_t* cr) {
          platform::CairoContextSource source(cr);
          platform::GraphicsContext::Scope scope(&source);
          view.draw(view.bounds());
          // Each subview in a layer of its own, as the window's renderer
          // gives each view an image.
          for (const auto& subview : view.subviews()) {
            cairo_save(cr);
            cairo_translate(cr, subview->frame().minX(), subview->frame().minY());
            cairo_push_group(cr);
            subview->draw(subview->bounds());
            cairo_pop_group_to_source(cr);
            cairo_paint(cr);
            cairo_restore(cr);
          }
        }) {}
};

std::array<int, 4> rgb(WelcomeDemo::Color c) {
  return {int(std::lround(c.red * 255)), int(std::lround(c.green * 255)), int(std::lround(c.blue * 255)),
          255};
}

TEST_F(WelcomeViewTest, LayoutFitsTheWindow) {
  auto l = WelcomeView::layout(true);
  EXPECT_EQ(l.stage.size, (platform::Size{640, 360}));
  EXPECT_EQ(l.stage.minX(), 80);
  EXPECT_LT(l.slideMessage.maxY(), l.back.minY()) << "the spacer keeps the text above the row";
  EXPECT_LT(l.back.maxY(), l.checkbox.minY());
  EXPECT_LE(l.checkbox.maxY(), 720 - 14);
  EXPECT_EQ(*l.playPause, (platform::Rect{{752, 34}, {26, 26}}));
  for (size_t i = 1; i < l.dots.size(); ++i) EXPECT_EQ(l.dots[i].minX() - l.dots[i - 1].maxX(), 9);
  EXPECT_FALSE(WelcomeView::layout(false).playPause);
}

TEST_F(WelcomeViewTest, DrawingFollowsTheModel) {
  auto d = view.drawing(now + 2s);
  EXPECT_FALSE(d.backEnabled);
  EXPECT_EQ(d.primaryTitle, "Continue");
  EXPECT_EQ(d.demo.elapsed, 2);
  EXPECT_FALSE(d.timelinePaused);
  EXPECT_EQ(d.playPauseSymbol, "pause.fill");
  EXPECT_EQ(d.playPauseLabel, "Pause animation");

  model.setPlaying(false);
  d = view.drawing(now + 2s);
  EXPECT_TRUE(d.timelinePaused);
  EXPECT_EQ(d.playPauseSymbol, "play.fill");

  model.select(WelcomeSlide::share);
  d = view.drawing(now);
  EXPECT_EQ(d.primaryTitle, "Get Started");
  EXPECT_FALSE(d.playPauseSymbol);
  EXPECT_TRUE(d.timelinePaused);
  ASSERT_EQ(d.message.size(), 2u);
  EXPECT_EQ(d.message[0].text, "Tell your friends: ");
  EXPECT_EQ(d.message[1].link, std::string(welcome::kSiteURL));
  EXPECT_FALSE(view.message(WelcomeSlide::ssh)[0].link);
  EXPECT_EQ(view.message(WelcomeSlide::overview)[0].text,
            "Press <canvasOverview:> or pinch on the trackpad to see every terminal in every workspace. Click one to "
            "jump straight back to it.");

  model.select(WelcomeSlide::overview);
  EXPECT_EQ(view.drawing(now).demo.overviewChord, "<canvasOverview:>") << "the key cap shows the command's chord";

  EXPECT_EQ(WelcomeView::dotLabel(WelcomeSlide::overview),
            "Slide 2 of 10: See your space. Find your way back.");
}

TEST_F(WelcomeViewTest, PaintsTheShownSlide) {
  model.select(WelcomeSlide::links);
  const auto l = layout();
  ViewPainting light(view);
  EXPECT_EQ(view.lastDrawn()->demo.elapsed, 0) << "drawn at the model's clock";
  const auto background = light.at(5, 5);
  EXPECT_EQ(background[3], 255);
  const auto dot = [&](const ViewPainting& p, int i) { return p.at(l.dots[i].midX(), l.dots[i].midY()); };
  EXPECT_EQ(dot(light, 3), rgb(WelcomeDemo::hex(0x007AFF))) << "the shown slide's dot in the accent colour";
  EXPECT_NE(dot(light, 0), dot(light, 3));
  EXPECT_NE(dot(light, 0), background) << "the other dots are faint, not missing";
  EXPECT_EQ(light.at(l.stage.minX() + 20, l.stage.minY() + 10), rgb(WelcomeDemo::Palette::chrome))
      << "the stage is dark in the light appearance";
  EXPECT_NE(light.at(l.playPause->midX() - 3.75, l.playPause->midY()), background) << "the pause bars";
  EXPECT_EQ(light.at(l.playPause->midX(), l.playPause->midY()), background);

  view.setDarkAppearance(true);
  ViewPainting dark(view);
  EXPECT_NE(dark.at(5, 5), background);
  EXPECT_EQ(dark.at(l.stage.minX() + 20, l.stage.minY() + 10), rgb(WelcomeDemo::Palette::chrome));

  model.select(WelcomeSlide::share);
  ViewPainting share(view);
  EXPECT_EQ(share.at(l.playPause->midX() - 3.75, l.playPause->midY()), dark.at(5, 5))
      << "no play/pause button";
  EXPECT_NE(share.at(l.stage.minX() + 20, l.stage.minY() + 10), rgb(WelcomeDemo::Palette::chrome));
}

// The window leaves the stage's opaque middle to the stage: it paints
// nothing there, and the two drawn together cover every pixel, as the
// window's background did under the stage.
TEST_F(WelcomeViewTest, TheStageAloneFillsItsMiddle) {
  const auto l = layout();
  for (const WelcomeSlide slide : {WelcomeSlide::notifications, WelcomeSlide::share}) {
    SCOPED_TRACE(welcome::info(slide).title);
    model.select(slide);
    welcome_demo_drawing_test::Painting alone(800, 720, [&](cairo_t* cr) {
      platform::CairoContextSource source(cr);
      platform::GraphicsContext::Scope scope(&source);
      view.draw(view.bounds());
    });
    EXPECT_EQ(alone.at(l.stage.midX(), l.stage.midY())[3], 0);
    EXPECT_EQ(alone.at(l.stage.minX() + 1, l.stage.minY() + 1), alone.at(5, 5)) << "the corner's background";
    const ViewPainting together(view);
    int uncovered = 0;
    for (int y = 0; y < 720; ++y) {
      for (int x = 0; x < 800; ++x) uncovered += together.at(x, y)[3] != 255;
    }
    EXPECT_EQ(uncovered, 0);
  }
}

TEST_F(WelcomeViewTest, ReduceMotionShowsTheStillFrame) {
  view.setReduceMotion(true);
  model.select(WelcomeSlide::agents);
  auto d = view.drawing(now + 3s);
  EXPECT_EQ(d.demo.elapsed, 14.0);
  EXPECT_TRUE(d.timelinePaused);
  EXPECT_FALSE(d.playPauseSymbol);
  EXPECT_TRUE(d.backEnabled);
}

TEST_F(WelcomeViewTest, Controls) {
  controller->present();
  click(layout().back);
  EXPECT_EQ(model.slide(), WelcomeSlide::extend) << "Back is disabled on the first slide";
  click(layout().primary);
  EXPECT_EQ(model.slide(), WelcomeSlide::overview);
  click(layout().dots[6]);
  EXPECT_EQ(model.slide(), WelcomeSlide::ssh);
  now += 4s;
  click(layout().dots[6]);
  EXPECT_EQ(model.elapsed(), 0) << "the shown slide's dot restarts it";
  click(*layout().playPause);
  EXPECT_FALSE(model.isPlaying());
  click(layout().dots[2]);
  EXPECT_EQ(model.slide(), WelcomeSlide::fitText);
  EXPECT_FALSE(model.isPlaying()) << "still paused on its first frame";
  click(layout().back);
  EXPECT_EQ(model.slide(), WelcomeSlide::overview);
  click(layout().checkbox);
  EXPECT_TRUE(defaults->boolean(WelcomeModel::dontShowAgainKey)) << "stored at once";

  model.select(WelcomeSlide::share);
  click(layout().primary);
  EXPECT_EQ(closes, 1) << "Get Started closes the window";
  EXPECT_FALSE(controller->window().isVisible());
}

// On a screen of 640 × 512 points the window is scaled down to its
// height: the controls, the stage, the tool tip and what a screen reader
// finds sit where the smaller window shows them; a larger screen at the
// next showing gives the window its own size back.
TEST_F(WelcomeViewTest, AScreenTooSmallScalesTheWindowDown) {
  controller->window().setScreenVisibleFrame(platform::Rect{{0, 0}, {640, 512}});
  controller->present();
  const double s = 512.0 / 720;
  EXPECT_EQ(controller->window().contentRect().size, (platform::Size{std::floor(800 * s), 512}));
  EXPECT_DOUBLE_EQ(view.fit(), std::floor(800 * s) / 800);
  const auto shown = [&](platform::Rect r) {
    const double f = view.fit();
    return platform::Rect{{r.origin.x * f, r.origin.y * f}, {r.size.width * f, r.size.height * f}};
  };
  const auto click = [&](platform::Rect r) {
    platform::MouseEvent event;
    event.locationInWindow = {r.midX(), controller->window().contentRect().size.height - r.midY()};
    controller->window().sendMouseDown(event);
    controller->window().sendMouseUp(event);
  };
  controller->window().layoutIfNeeded();
  const platform::Rect stage = view.stage().frame();
  EXPECT_NEAR(stage.minX(), 80 * view.fit(), 0.5);
  EXPECT_NEAR(stage.size.width, 640 * view.fit(), 1);
  // The window draws no background of its own: the smaller view covers
  // every pixel of it still.
  EXPECT_TRUE(controller->window().isOpaque());
  const ViewPainting painted(view);
  int uncovered = 0;
  for (int y = 0; y < 512; ++y) {
    for (int x = 0; x < int(std::floor(800 * s)); ++x) uncovered += painted.at(x, y)[3] != 255;
  }
  EXPECT_EQ(uncovered, 0);

  click(shown(layout().primary));
  EXPECT_EQ(model.slide(), WelcomeSlide::overview);
  click(shown(layout().checkbox));
  EXPECT_TRUE(defaults->boolean(WelcomeModel::dontShowAgainKey));
  const platform::Rect play = shown(*layout().playPause);
  EXPECT_FALSE(view.toolTipAt({play.midX(), play.midY()}).empty());
  const std::vector<platform::AccessibilityElement> elements = view.accessibilityElements();
  const auto checkbox =
      std::ranges::find(elements, std::string("dont show again"), &platform::AccessibilityElement::key);
  ASSERT_NE(checkbox, elements.end());
  EXPECT_EQ(checkbox->frame, shown(layout().checkbox));

  controller->window().performClose();
  controller->window().setScreenVisibleFrame(platform::Rect{{0, 0}, {1920, 1080}});
  controller->present();
  EXPECT_EQ(controller->window().contentRect().size, (platform::Size{800, 720}));
  EXPECT_EQ(view.fit(), 1);
}

TEST_F(WelcomeViewTest, ReturnContinuesAndCommandPeriodFinishes) {
  controller->present();
  controller->window().sendKeyDown(platform::KeyEvent{36});
  EXPECT_EQ(model.slide(), WelcomeSlide::overview);
  controller->window().sendKeyDown(platform::KeyEvent{60, ".", ".", platform::kModifierCommand});
  EXPECT_EQ(closes, 1);
}

// The demonstration's ticks, in the display-free window: what the view asks
// to draw as both clocks move on a frame at a time.
struct WelcomeViewTicks : WelcomeViewTest {
  static constexpr auto kFrame = std::chrono::duration_cast<std::chrono::nanoseconds>(
      std::chrono::duration<double>(WelcomeView::frameInterval));
  double elapsed = 0;

  void SetUp() override {
    controller->present();
    controller->window().displayIfNeeded();
  }
  struct Frames {
    int count = 0, asked = 0;  // asked for the stage to be drawn
  };
  // The frames from now until `until` seconds into the slide.
  Frames until(double until) {
    Frames frames;
    for (; elapsed + WelcomeView::frameInterval < until; ++frames.count) {
      now += kFrame;
      clock.advance(kFrame);
      elapsed += WelcomeView::frameInterval;
      platform::MainLoop::runUntilIdle();
      frames.asked += view.stage().needsDisplay();
      EXPECT_FALSE(view.needsDisplay()) << "a tick redraws the stage alone, at " << elapsed << " s";
      controller->window().displayIfNeeded();
    }
    return frames;
  }
};

TEST_F(WelcomeViewTicks, AStillDemonstrationAsksForNoFrame) {
  // The first slide adds its second terminal at 1.2 s, stands still from
  // 1.6 s and pans from 5.1 s to 6.5 s.
  until(1.7);
  EXPECT_EQ(until(4.2).asked, 0) << "still";
  until(5.2);
  const Frames pan = until(6.4);
  EXPECT_EQ(pan.asked, pan.count) << "every frame of the pan";
  EXPECT_TRUE(view.stage().content().frame == WelcomeDemoDrawing::frame(view.drawing(now).demo)) << "the frame shown";
}

// Ticks wait out a still stretch, and a slide chosen in one shows its
// motion from its first frame (the banner's slides in at once). A tick
// whose frame differs only where nothing shows may leave the stage as it
// is, but what the stage shows always paints as the moment's frame: the
// dragged file and its pointer as they enter from outside the stage, and
// the link's preview as it fades out and, unseen, changes what it shows.
TEST_F(WelcomeViewTicks, TheStageShowsEachTicksFrame) {
  const platform::Rect bounds = view.stage().bounds();
  // The stage's pixels for a content, drawn whole.
  const auto painted = [&](WelcomeStageView::Content content) {
    auto image = std::make_unique<WelcomeStageImage>(bounds, 1);
    WelcomeStageView stage(bounds);
    stage.show(std::move(content));
    image->draw(stage, bounds);
    return image;
  };
  const auto showsNow = [&](const char* when, double seconds = 1.5) {
    for (const double end = elapsed + seconds; elapsed + WelcomeView::frameInterval < end;) {
      until(elapsed + 2 * WelcomeView::frameInterval);
      WelcomeStageView::Content moment = view.stage().content();
      moment.frame = WelcomeDemoDrawing::frame(view.drawing(now).demo);
      if (moment == view.stage().content()) continue;
      ASSERT_TRUE(*painted(view.stage().content()) == *painted(moment)) << when << ", " << elapsed << " s in";
    }
  };
  const auto choose = [&](WelcomeSlide slide, double from) {
    model.select(slide);
    controller->window().displayIfNeeded();
    elapsed = 0;
    until(from);
  };
  showsNow("the first slide");
  until(2.05);
  choose(WelcomeSlide::notifications, 0);
  showsNow("chosen in a still stretch");
  choose(WelcomeSlide::ssh, 3.4);
  showsNow("the file dragged in", 1);
  choose(WelcomeSlide::links, 6);
  showsNow("the preview fading out", 1.4);
}

// As the overview's pointer sets off and comes to rest it moves less than
// a device pixel a tick: such a tick draws nothing, the pointer shown is
// never a pixel or more from the moment's, and at rest it is where the
// moment has it. Every other tick of its travel draws.
TEST_F(WelcomeViewTicks, APointerCreepingLessThanAPixelWaitsForTheNext) {
  model.select(WelcomeSlide::overview);
  controller->window().displayIfNeeded();
  elapsed = 0;
  until(3.2);  // faded in, about to set off
  const double perPoint = WelcomeDemo::scale(view.stage().bounds().size.width);
  const auto pointer = [](const WelcomeDemoFrame& frame) { return frame.window->overview->cursor.pointer.frame; };
  int ticks = 0, drawn = 0, crept = 0;
  while (elapsed < 5 - WelcomeView::frameInterval) {
    const WelcomeDemoFrame before = view.stage().content().frame;
    drawn += until(elapsed + 1.5 * WelcomeView::frameInterval).asked;
    ++ticks;
    const WelcomeDemoFrame moment = WelcomeDemoDrawing::frame(view.drawing(now).demo);
    const platform::Rect shown = pointer(view.stage().content().frame), is = pointer(moment);
    ASSERT_LT(std::abs(shown.minX() - is.minX()) * perPoint, 1) << elapsed << " s in";
    ASSERT_LT(std::abs(shown.minY() - is.minY()) * perPoint, 1) << elapsed << " s in";
    if (!(moment == before) && WelcomeDemoDrawing::onlyThePointerCreeps(before, moment, perPoint)) ++crept;
  }
  EXPECT_GE(crept, 4) << "the pointer creeps at both ends of its travel";
  EXPECT_EQ(drawn + crept, ticks) << "every tick that moves it a pixel draws";
  until(5.4);  // lit up the miniature it came to
  EXPECT_TRUE(pointer(view.stage().content().frame) == pointer(WelcomeDemoDrawing::frame(view.drawing(now).demo)));
}

TEST_F(WelcomeViewTicks, APausedOrStillShownDemonstrationAsksForNothing) {
  until(5.2);
  model.setPlaying(false);
  controller->window().displayIfNeeded();
  EXPECT_EQ(until(6.4).asked, 0) << "paused in the pan";
  model.setPlaying(true);
  controller->window().displayIfNeeded();
  EXPECT_GT(until(7).asked, 0) << "playing again";

  view.setReduceMotion(true);
  controller->window().displayIfNeeded();
  EXPECT_EQ(until(9).asked, 0) << "motion reduced";
  view.setReduceMotion(false);
  model.select(WelcomeSlide::share);
  controller->window().displayIfNeeded();
  EXPECT_EQ(until(11).asked, 0) << "the share card";
}

}  // namespace
}  // namespace orvane
