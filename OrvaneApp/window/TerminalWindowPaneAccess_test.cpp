#include "OrvaneApp/window/TerminalWindowPaneAccess.h"

#include <gtest/gtest.h>

#include "OrvaneApp/terminal/TerminalViewTestSupport.h"
#include "OrvaneApp/window/TerminalWindow_test_util.h"

namespace orvane {
namespace {

using testing::ViewFixture;
using window_test::JoinedWindow;

plinket_action_s backgroundChange(uint8_t r, uint8_t g, uint8_t b) {
  plinket_action_s action{};
  action.tag = PLINKET_ACTION_COLOR_CHANGE;
  action.action.color_change = {.kind = -2, .r = r, .g = g, .b = b};
  return action;
}

TEST(TerminalWindowPaneAccess, TheWindowReadsAndSetsItsTerminalViews) {
  WindowSettings look;
  look.background = {0.1, 0.1, 0.1};
  JoinedWindow w(look);
  ViewFixture one;
  ViewFixture two;
  auto canvas = w.canvas();
  canvas->appendColumn(one.view, 400);
  canvas->appendColumn(two.view, 400);
  auto* access = dynamic_cast<TerminalWindowPaneAccess*>(w.window->panes.get());
  ASSERT_NE(access, nullptr) << "a new window reaches its panes as terminal views";
  EXPECT_TRUE(access->isTerminal(*one.view));
  EXPECT_FALSE(access->isTerminal(*canvas));

  // The pane that becomes first responder is the focused one, the other
  // not, and its own background becomes the window's.
  two.view->handle(backgroundChange(255, 51, 0));
  w.window->makeFirstResponder(two.view.get());
  EXPECT_TRUE(access->isPaneFocused(*two.view));
  EXPECT_FALSE(access->isPaneFocused(*one.view));
  EXPECT_EQ(w.window->focusedTerminal(), two.view);
  EXPECT_EQ(access->paneColors(*two.view).background, (WindowColor{1.0, 0.2, 0.0}));
  EXPECT_FALSE(access->paneColors(*two.view).foreground);
  EXPECT_FALSE(access->paneColors(*canvas).background);
  EXPECT_EQ(w.window->settings().background, (WindowColor{1.0, 0.2, 0.0}));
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

TEST(TerminalWindowPaneAccess, ATerminalsConfigurationRestylesTheWindow) {
  JoinedWindow w;
  plinket_config_t config = plinket_config_new();
  plinket_config_finalize(config);
  TerminalPaneWindow& paneWindow = *w.window;
  paneWindow.updateSettings(config, std::string("dark"));
  const WindowSettings expected = WindowSettings::fromConfig(config, std::string("dark"));
  plinket_config_free(config);
  EXPECT_EQ(w.window->appearance(), TerminalWindow::Appearance::dark);
  EXPECT_EQ(paneWindow.configuredBackground(), terminalColor(expected.background));
  EXPECT_EQ(paneWindow.configuredForeground(), terminalColor(expected.foreground));
  paneWindow.showColors(TerminalColor{0.5, 0.5, 0.5}, std::nullopt);
  EXPECT_EQ(w.window->settings().background, (WindowColor{0.5, 0.5, 0.5}));
  EXPECT_EQ(w.window->settings().foreground, expected.foreground);
}

}  // namespace
}  // namespace orvane
