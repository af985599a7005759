#include "OrvaneApp/welcome/WelcomeView.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include "OrvaneApp/base/TempFolder_test_util.h"
#include "OrvaneApp/welcome/WelcomeController.h"
#include "OrvaneApp/welcome/WelcomeDemoDrawing_test.h"
#include "platform/appkit/GraphicsContext.h"

namespace orvane {
namespace {

using namespace std::chrono_literals;

struct WelcomeViewTest : ::testing::Test {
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

// The view painted into an 800 × 720 image.
struct ViewPainting : welcome_demo_drawing_test::Painting {
  explicit ViewPainting(WelcomeView& view)
      : Painting(800, 720, [&](cairo_t* cr) {
          platform::CairoContextSource source(cr);
          platform::GraphicsContext::Scope scope(&source);
          view.draw(view.bounds());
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

TEST_F(WelcomeViewTest, ReturnContinuesAndCommandPeriodFinishes) {
  controller->present();
  controller->window().sendKeyDown(platform::KeyEvent{36});
  EXPECT_EQ(model.slide(), WelcomeSlide::overview);
  controller->window().sendKeyDown(platform::KeyEvent{60, ".", ".", platform::kModifierCommand});
  EXPECT_EQ(closes, 1);
}

}  // namespace
}  // namespace orvane
