#include <gtest/gtest.h>

#include "OrvaneApp/terminal/TerminalViewTestSupport.h"
#include "OrvaneApp/window/TerminalWindow_test_util.h"
#include "OrvaneApp/window/TerminalWorkspacesView_test_util.h"

namespace orvane {
namespace {

using platform::makeRect;
using testing::ViewFixture;
using window_test::JoinedWindow;
using workspaces_test::TestCanvas;
using workspaces_test::TestPane;

plinket_action_s backgroundChange(uint8_t r, uint8_t g, uint8_t b) {
  plinket_action_s action{};
  action.tag = PLINKET_ACTION_COLOR_CHANGE;
  action.action.color_change = {.kind = -2, .r = r, .g = g, .b = b};
  return action;
}

TEST(TerminalWindowPanes, TheAutomationControllerFindsEveryWorkspacesTerminalsAndTheirWindow) {
  JoinedWindow w;
  ViewFixture one;
  ViewFixture two;
  ViewFixture loose;
  w.canvas()->appendColumn(one.view, 400);
  w.canvas()->appendColumn(two.view, 400);

  const auto terminals = w.window->terminals();
  ASSERT_EQ(terminals.size(), 2u);
  EXPECT_EQ(terminals[0].get(), one.view.get());
  EXPECT_EQ(terminals[1].get(), two.view.get());
  EXPECT_EQ(one.view->terminalWindow().get(), w.window.get());
  EXPECT_EQ(loose.view->terminalWindow(), nullptr) << "a pane in no window";

  // Without a desktop to show it, a question answers at once past its
  // buttons (unanswered) and leaves no sheet behind.
  int64_t answer = -1;
  w.window->beginSheet({"Allow?", "", {"Allow", "Deny"}}, [&](int64_t button) { answer = button; });
  EXPECT_EQ(answer, 2);
  EXPECT_FALSE(w.window->hasAttachedSheet());
  const std::shared_ptr<void> sheet = w.window->attachSheet();
  EXPECT_TRUE(w.window->hasAttachedSheet()) << "another sheet of the desktop's";
}

TEST(TerminalWindowPanes, TheWindowReadsAndSetsItsTerminalViews) {
  WindowSettings look;
  look.background = {0.1, 0.1, 0.1};
  JoinedWindow w(look);
  ViewFixture one;
  ViewFixture two;
  auto canvas = w.canvas();
  canvas->appendColumn(one.view, 400);
  canvas->appendColumn(two.view, 400);

  // The pane that becomes first responder is the focused one, the other
  // not, and its own background becomes the window's.
  two.view->handle(backgroundChange(255, 51, 0));
  w.window->makeFirstResponder(two.view.get());
  EXPECT_TRUE(two.view->isPaneFocused());
  EXPECT_FALSE(one.view->isPaneFocused());
  EXPECT_EQ(w.window->focusedTerminal(), two.view);
  EXPECT_EQ(w.window->settings().background, (WindowColor{1.0, 0.2, 0.0}));
  EXPECT_EQ(w.window->settings().foreground, look.foreground) << "the pane sets no foreground of its own";
  // A pane without colours of its own shows the window's configured ones.
  w.window->makeFirstResponder(one.view.get());
  EXPECT_EQ(w.window->settings().background, (WindowColor{0.1, 0.1, 0.1}));
  EXPECT_EQ(one.view->dimmingBackground(), (CanvasColor{0.1, 0.1, 0.1, 1}));

  // Seen follows the window's occlusion, with the grace of a terminal
  // that was on screen.
  w.window->updateTerminalOcclusion();
  EXPECT_TRUE(one.view->everSeen());
  w.window->isOccludedFully = true;
  w.window->updateTerminalOcclusion();
  EXPECT_TRUE(one.view->hasPendingUnseen());

  // Removing a terminal through the window takes it out of its canvas and
  // frees its surface.
  ASSERT_NE(one.view->surface(), nullptr);
  EXPECT_TRUE(w.window->removePane(*one.view));
  EXPECT_EQ(canvas->terminalPanes().size(), 1u);
  EXPECT_EQ(one.view->surface(), nullptr);
  EXPECT_FALSE(w.window->removePane(*two.view)) << "a canvas keeps its last pane";
}

TEST(TerminalWindowPanes, AConfigurationRestylesTheWindow) {
  JoinedWindow w;
  plinket_config_t config = plinket_config_new();
  plinket_config_finalize(config);
  TerminalPaneWindow& paneWindow = *w.window;
  const WindowSettings expected = WindowSettings::fromConfig(config, std::string("dark"));
  w.window->updateSettings(expected);
  plinket_config_free(config);
  EXPECT_EQ(w.window->appearance(), TerminalWindow::Appearance::dark);
  EXPECT_EQ(paneWindow.configuredBackground(), terminalColor(expected.background));
  EXPECT_EQ(paneWindow.configuredForeground(), terminalColor(expected.foreground));
  paneWindow.showColors(TerminalColor{0.5, 0.5, 0.5}, std::nullopt);
  EXPECT_EQ(w.window->settings().background, (WindowColor{0.5, 0.5, 0.5}));
  EXPECT_EQ(w.window->settings().foreground, expected.foreground);
}

// Workspace one: A beside B; workspace two: D. The panes are real
// terminals, so what the window decides shows in their surfaces.
struct OccludedWindow {
  JoinedWindow w;
  ViewFixture a, b, d;
  std::shared_ptr<TestCanvas> one = TestCanvas::with({{TestPane{a.view, OverviewPaneKind::terminal, "A"}},
                                                      {TestPane{b.view, OverviewPaneKind::terminal, "B"}}});
  std::shared_ptr<TestCanvas> two = TestCanvas::with({{TestPane{d.view, OverviewPaneKind::terminal, "D"}}});
  OccludedWindow() {
    w.view->append(one);
    w.view->append(two);
    w.view->select(0);
  }
};

TEST(TerminalWindowPanes, OcclusionStopsTheSurfacesThatCannotBeSeen) {
  OccludedWindow f;
  ASSERT_NE(f.d.view->surface(), nullptr);
  f.w.window->updateTerminalOcclusion();
  EXPECT_TRUE(f.a.view->surfaceSeen());
  EXPECT_TRUE(f.a.view->everSeen());
  EXPECT_FALSE(f.d.view->surfaceSeen()) << "a hidden workspace's terminal, never seen, stops at once";

  // Scrolled out of sight, a terminal that was seen keeps drawing for its grace.
  f.a.view->setFrameOrigin({5000, 0});
  f.w.window->updateTerminalOcclusion();
  EXPECT_TRUE(f.a.view->hasPendingUnseen());
  EXPECT_TRUE(f.b.view->surfaceSeen());
  EXPECT_FALSE(f.b.view->hasPendingUnseen());

  // The overview shows every workspace's terminals.
  f.w.view->toggleOverview();
  f.w.window->updateTerminalOcclusion(true);
  EXPECT_TRUE(f.d.view->surfaceSeen());
  EXPECT_FALSE(f.a.view->hasPendingUnseen());

  f.w.window->isOccludedFully = true;
  f.w.window->updateTerminalOcclusion();
  EXPECT_TRUE(f.d.view->hasPendingUnseen());
  EXPECT_TRUE(testing::waitFor([&] { return !f.d.view->surfaceSeen() && !f.a.view->surfaceSeen(); }));
}

}  // namespace
}  // namespace orvane
