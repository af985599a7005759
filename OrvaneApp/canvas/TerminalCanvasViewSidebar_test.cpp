#include <gtest/gtest.h>

#include "OrvaneApp/canvas/TerminalCanvasView.h"
#include "OrvaneApp/canvas/TerminalCanvasView_test.h"

namespace orvane {
namespace {

using canvas_test::CanvasFixture;
using CanvasSidebarStyle = CanvasSidebarSettings::Style;

// The base fixture leaves the sidebar hidden and minimal; this one starts it visible, 300 wide and
// full, with a chord for the menus to show.
struct SidebarFixture : CanvasFixture {
  SidebarFixture() {
    settings->sidebarShortcut = "shift+cmd+l";
    canvas->setJobsSidebarSettings({true, 300, CanvasSidebarStyle::full});
  }
  const CanvasSidebarSettings& sidebar() const { return canvas->jobsSidebarSettings(); }
  // A separator has an empty title, so it appears as "" in the list.
  static std::vector<std::string> titles(const TerminalCanvasView::MenuItems& items) {
    std::vector<std::string> out;
    for (const auto& item : items) out.push_back(item.title);
    return out;
  }
};

TEST(TerminalCanvasViewSidebar, HidingShowingAndFittingDeliverClampedSettings) {
  SidebarFixture f;
  auto host = std::make_shared<canvas_test::HostState>();
  auto canvas = std::make_shared<TerminalCanvasView>(platform::makeRect(0, 0, 1000, 600), f.settings);
  canvas_test::setHost(*canvas, host);
  // Deferred work is dropped, so this canvas does nothing beyond the direct calls.
  canvas->scheduleSoon = [](std::function<void()>) {};
  canvas->setJobsSidebarDismissed(true, 5000);
  // The style was not set on this new canvas, so minimal is its default; the width 5000 is clamped
  // to 1200.
  EXPECT_EQ(canvas->jobsSidebarSettings(), (CanvasSidebarSettings{false, 1200, CanvasSidebarStyle::minimal}));
  EXPECT_EQ(host->terminalFocuses, 1);
  canvas->setJobsSidebarDismissed(false);
  canvas->showSidebar();
  // Showing twice leaves the count at 1, as only hiding asks for the terminal's focus.
  EXPECT_EQ(host->terminalFocuses, 1);
  canvas->hideSidebar();
  EXPECT_EQ(host->terminalFocuses, 2);

  // fitSidebar: a hidden one shows, a full one goes back to 260, a
  // minimal one stays.
  f.canvas->setJobsSidebarDismissed(true);
  f.canvas->fitSidebar();
  // Width 300 and the full style survive being hidden.
  EXPECT_EQ(f.sidebar(), (CanvasSidebarSettings{true, 300, CanvasSidebarStyle::full}));
  f.canvas->changeSidebarSettings([](auto& s) { s.width = 500; });
  f.canvas->fitSidebar();
  EXPECT_EQ(f.sidebar().width, 260);
  f.canvas->changeSidebarSettings([](auto& s) { s.width = 90; });
  EXPECT_EQ(f.sidebar().width, 180);
  f.canvas->chooseSidebarStyle("minimal");
  f.canvas->fitSidebar();
  EXPECT_EQ(f.sidebar(), (CanvasSidebarSettings{true, 180, CanvasSidebarStyle::minimal}));
  f.canvas->chooseSidebarStyle("wide");
  EXPECT_EQ(f.sidebar().style, CanvasSidebarStyle::minimal);

  // A listening window gets the wish; the canvas waits for it.
  std::vector<CanvasSidebarSettings> wishes;
  f.canvas->onSidebarSettingsChange = [&](const CanvasSidebarSettings& s) { wishes.push_back(s); };
  f.canvas->resetSidebarWidth();
  EXPECT_EQ(wishes, (std::vector<CanvasSidebarSettings>{{true, 260, CanvasSidebarStyle::minimal}}));
  // The listener only records the wish for 260, so the canvas stays at 180.
  EXPECT_EQ(f.sidebar().width, 180);
}

TEST(TerminalCanvasViewSidebar, MenusOfferWhatTheSidebarLacks) {
  SidebarFixture f;
  auto edge = f.canvas->sidebarEdgeMenu();
  EXPECT_EQ(SidebarFixture::titles(edge), (std::vector<std::string>{"Full Sidebar", "Minimal Sidebar", "", "Hide Sidebar"}));
  EXPECT_TRUE(edge[0].checked);
  EXPECT_FALSE(edge[1].checked);
  EXPECT_TRUE(edge[2].isSeparator());
  // "shift+cmd+l" turns into a capital L with shift and command as modifiers.
  EXPECT_EQ(edge[3].keyEquivalent, "L");
  EXPECT_EQ(edge[3].keyModifiers, platform::kModifierShift | platform::kModifierCommand);
  edge[1].action();
  EXPECT_EQ(f.sidebar().style, CanvasSidebarStyle::minimal);
  edge[3].action();
  EXPECT_FALSE(f.sidebar().isVisible);
  edge = f.canvas->sidebarEdgeMenu();
  ASSERT_EQ(SidebarFixture::titles(edge), std::vector<std::string>{"Show Sidebar"});
  EXPECT_EQ(edge[0].keyEquivalent, "L");

  EXPECT_FALSE(f.canvas->hiddenChromeMenu(false, false));
  EXPECT_EQ(SidebarFixture::titles(*f.canvas->hiddenChromeMenu(false, true)), std::vector<std::string>{"Show Sidebar"});
  f.canvas->workspaceMenu = [] { return TerminalCanvasView::MenuItems{{"Rename Workspace…", [] {}}}; };
  // The workspace's items come first and the sidebar's is appended.
  EXPECT_EQ(SidebarFixture::titles(*f.canvas->hiddenChromeMenu(true, true)),
            (std::vector<std::string>{"Rename Workspace…", "Show Sidebar"}));

  // A right click offers something only over a hidden sidebar's strip,
  // left of the terminal area.
  const auto rightClick = [&](double x) { return f.canvas->menu(platform::MouseEvent{{x, 300}, platform::MouseButton::right}); };
  ASSERT_TRUE(rightClick(5));
  EXPECT_FALSE(rightClick(500));
  // Choosing the item shows the sidebar, after which the same point offers no menu.
  rightClick(5)->front().action();
  EXPECT_TRUE(f.sidebar().isVisible);
  EXPECT_FALSE(rightClick(5));
}

// The edge dragged from a full sidebar 300 wide: it narrows to the least
// width, then pulls towards the rail; only a pull carried all the way
// switches the style on release, keeping the width the drag began with.
TEST(TerminalCanvasViewSidebar, AnEdgeDragResizesThenPullsAndSwitchesOnlyWhenCarriedAllTheWay) {
  SidebarFixture f;
  auto host = std::make_shared<canvas_test::HostState>();
  auto canvas = std::make_shared<TerminalCanvasView>(platform::makeRect(0, 0, 1400, 600), f.settings);
  canvas_test::setHost(*canvas, host);
  canvas->scheduleSoon = [](std::function<void()>) {};
  // Each call starts again from a full sidebar 300 wide and leaves the drag open, so the case
  // itself must call endSidebarResize.
  const auto drag = [&](std::vector<double> deltas) {
    canvas->setJobsSidebarSettings({true, 300, CanvasSidebarStyle::full});
    canvas->beginSidebarResize();
    for (double d : deltas) canvas->resizeSidebar(d);
  };

  // 300 - 60 - 40 = 200 is still above the least width of 180, so there is no pull.
  drag({-60, -40});
  EXPECT_EQ(canvas->jobsSidebarSettings(), (CanvasSidebarSettings{true, 200, CanvasSidebarStyle::full}));
  EXPECT_FALSE(canvas->hasSidebarPull());
  canvas->endSidebarResize();

  // 300 - 150 = 150 lies 30 under the least width: the sidebar stops at 180 and the rest becomes a
  // pull of 0.75.
  drag({-150});
  EXPECT_EQ(canvas->jobsSidebarSettings().width, 180);
  ASSERT_TRUE(canvas->hasSidebarPull());
  ASSERT_TRUE(host->pullOutlines.back().first);
  EXPECT_NEAR(host->pullOutlines.back().second, 0.75, 1e-9);
  canvas->endSidebarResize();  // springs back
  EXPECT_FALSE(canvas->hasSidebarPull());
  EXPECT_FALSE(host->pullOutlines.back().first);
  // The spring back undoes only the pull; the width reached by dragging stays at 180.
  EXPECT_EQ(canvas->jobsSidebarSettings(), (CanvasSidebarSettings{true, 180, CanvasSidebarStyle::full}));

  // The second move goes well beyond a full pull, and the amount stops at 1. Release then switches
  // to minimal and restores the stored width to 300, not 180.
  drag({-100, -100});
  EXPECT_NEAR(host->pullOutlines.back().second, 1, 1e-9);
  canvas->endSidebarResize();
  EXPECT_EQ(canvas->jobsSidebarSettings(), (CanvasSidebarSettings{true, 300, CanvasSidebarStyle::minimal}));
  EXPECT_FALSE(canvas->hasSidebarPull());
}

}  // namespace
}  // namespace orvane
