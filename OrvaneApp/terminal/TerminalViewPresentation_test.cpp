// A pane's title, zoom, dimming and colours.
#include <functional>

#include "OrvaneApp/terminal/TerminalViewTestSupport.h"

namespace orvane {
namespace {

using testing::ViewFixture;

// Counts how often the view tells its panel to restyle or to show a new title, so that the tests
// can check for missing and for surplus calls.
struct PresentationPanel : testing::PlainPanel {
  int restyled = 0;
  int titles = 0;
  void updateAppearance() override { ++restyled; }
  void titleChanged() override { ++titles; }
};

TEST(TerminalViewPresentation, TheUsersTitleWinsUntilCleared) {
  // Records the text the prompt offers and returns a set answer; an unset answer plays the part of
  // a cancelled prompt.
  struct Env : testing::TestEnvironment {
    std::optional<std::string> answer;
    std::string offered;
    std::optional<std::string> promptForText(const std::string&, const std::string&, const std::string& text,
                                             const std::string&, platform::Window*) override {
      offered = text;
      return answer;
    }
  };
  auto env = std::make_shared<Env>();
  ViewFixture f("sleep 600", [&](TerminalView::Options& o) { o.environment = env; });
  auto panel = std::make_shared<PresentationPanel>();
  panel->addSubview(f.view);
  EXPECT_EQ(f.view->paneTitle(), "Orvane");
  f.view->setPaneTitle("vim");
  // Cleaning trims the ends and removes the control character, which leaves "build box".
  f.view->setCustomTitle("  build\x07 box  ");
  EXPECT_EQ(f.view->paneTitle(), "build box");
  f.view->setPaneTitle("htop");
  EXPECT_EQ(f.view->paneTitle(), "build box") << "program titles are recorded, not shown";
  EXPECT_EQ(f.view->reportedTitle(), "htop");
  f.view->setCustomTitle(std::string(300, 'x'));
  EXPECT_EQ(f.view->customTitle()->size(), TerminalView::kTitleLimit);
  // A title of nothing but spaces cleans down to no title, so the program's latest one, "htop",
  // shows again.
  f.view->setCustomTitle("   ");
  EXPECT_EQ(f.view->paneTitle(), "htop");
  // One for each of the three setCustomTitle calls; the program titles set in between do not count
  // here.
  EXPECT_EQ(panel->titles, 3);

  f.view->promptForTitle();
  EXPECT_EQ(env->offered, "htop");
  EXPECT_EQ(f.view->paneTitle(), "htop") << "a cancelled prompt changes nothing";
  env->answer = "deploy";
  f.view->promptForTitle();
  EXPECT_EQ(f.view->paneTitle(), "deploy");
}

// The pane may close while its title prompt waits; the answer then lands
// on nothing freed.
TEST(TerminalViewPresentation, ATitleAnsweredAfterItsPaneClosedTouchesNothingFreed) {
  // Runs a step of the test's choosing while the question is open, then answers as if the user had
  // typed a title.
  struct Env : testing::TestEnvironment {
    std::function<void()> whileAsking;
    std::optional<std::string> promptForText(const std::string&, const std::string&, const std::string&,
                                             const std::string&, platform::Window*) override {
      whileAsking();
      return "deploy";
    }
  };
  auto env = std::make_shared<Env>();
  ViewFixture f("sleep 600", [&](TerminalView::Options& o) { o.environment = env; });
  TerminalView::Options options{.app = testing::testEngineApp(), .settings = f.settings, .environment = env};
  auto closing = TerminalView::make(options);
  std::weak_ptr<TerminalView> weak = closing;
  // Drops the test's only owning reference in the middle of the prompt. From then on, the view
  // lives only through the reference that promptForTitle holds.
  env->whileAsking = [&] { closing.reset(); };
  // A plain pointer, because a second shared_ptr here would keep the view alive and hide what is
  // being tested.
  TerminalView* view = closing.get();
  view->promptForTitle();
  // Expired means that promptForTitle let go of its reference on return and that nothing else kept
  // the closed view.
  EXPECT_TRUE(weak.expired());
}

TEST(TerminalViewPresentation, OnlyRealChangesRestyleButDimmingAlwaysDoes) {
  ViewFixture f;
  auto panel = std::make_shared<PresentationPanel>();
  panel->addSubview(f.view);
  int zooms = 0;
  f.view->onZoomChange = [&] { ++zooms; };
  // A new view already has a factor of 1, so this is no change. Only the first 1.5 fires the
  // callback, and the repeat does not.
  f.view->setZoomFactor(1.0);
  f.view->setZoomFactor(1.5);
  f.view->setZoomFactor(1.5);
  EXPECT_EQ(zooms, 1);
  // A pane counts as focused from the start, so setting it again restyles nothing.
  f.view->setPaneFocused(true);
  EXPECT_EQ(panel->restyled, 0);
  f.view->setPaneFocused(false);
  EXPECT_EQ(panel->restyled, 1);
  f.view->setInactiveDimming(25);
  f.view->setInactiveDimming(140);
  // One restyle came from losing focus and two from the dimming calls. The 140 is clamped to 100.
  EXPECT_EQ(panel->restyled, 3);
  EXPECT_EQ(f.view->inactiveDimming(), 100);
}

// The limit is a distance of 0.0005 from 1: 1.0004 is 0.0004 away and counts as unzoomed, while
// 1.001 is 0.001 away and counts as zoomed.
TEST(TerminalViewPresentation, ZoomCountsBeyondHalfAThousandth) {
  struct Case {
    double factor;
    bool zoomed;
  } cases[] = {{0.9996, false}, {1.0, false}, {1.0004, false}, {1.001, true}, {0.5, true}};
  ViewFixture f;
  for (const Case& c : cases) {
    f.view->setZoomFactor(c.factor);
    EXPECT_EQ(f.view->fontZoomed(), c.zoomed) << c.factor;
  }
}

// Walks the fallbacks in order: no pane window, then a window with colours of its own, then a
// colour set for the pane, which wins over the window's.
TEST(TerminalViewPresentation, ColoursFallBackToTheWindowThenBlackAndWhite) {
  ViewFixture f;
  EXPECT_EQ(f.view->dimmingBackground(), (CanvasColor{0, 0, 0, 1}));
  EXPECT_EQ(f.view->imageForeground(), (TerminalColor{1, 1, 1}));
  EXPECT_EQ(f.view->agentChannelColor(), std::nullopt) << "no pane window, no colour of its own";
  struct Window : testing::PlainPaneWindow {
    std::optional<TerminalColor> configuredBackground() const override { return TerminalColor{0.1, 0.1, 0.1}; }
    TerminalColor agentChannelColor() const override { return {0.2, 0.8, 0.4}; }
  };
  f.window = std::make_unique<Window>();
  f.enter();
  EXPECT_EQ(f.view->dimmingBackground(), (CanvasColor{0.1, 0.1, 0.1, 1}));
  EXPECT_EQ(f.view->agentChannelColor(), (CanvasColor{0.2, 0.8, 0.4, 1}));
  plinket_action_s change{};
  change.tag = PLINKET_ACTION_COLOR_CHANGE;
  change.action.color_change = {.kind = -2, .r = 0, .g = 0, .b = 255};
  // Only the background changes: blue 255 becomes 1 on the 0 to 1 scale, while the image
  // foreground is still white, since neither the pane nor this window sets one.
  f.view->handle(change);
  EXPECT_EQ(f.view->dimmingBackground(), (CanvasColor{0, 0, 1, 1}));
  EXPECT_EQ(f.view->imageForeground(), (TerminalColor{1, 1, 1}));
}

}  // namespace
}  // namespace orvane
