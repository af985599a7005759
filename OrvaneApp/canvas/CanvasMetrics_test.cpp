/*
 * Checks the canvas layout arithmetic against worked numbers. Each test builds a metrics value
 * from a chrome width, navigation and sidebar settings, a canvas size and a title bar height, then
 * compares the gaps, heights and rectangles derived from them. The inputs are plain values, so no
 * window or view has to be made.
 */
#include "OrvaneApp/canvas/CanvasMetrics.h"

#include <gtest/gtest.h>

namespace orvane {
namespace {

using platform::makeRect;
using Position = CanvasNavigationSettings::Position;
using NavStyle = CanvasNavigationSettings::Style;
using SidebarStyle = CanvasSidebarSettings::Style;

// The defaults stand for a 1000 by 800 canvas with no title bar, so a test names just the settings
// it varies.
CanvasMetrics metrics(int chrome, CanvasNavigationSettings navigation = {}, CanvasSidebarSettings sidebar = {false},
                      platform::Size size = {1000, 800}, double titlebar = 0) {
  return CanvasMetrics{size, chrome, sidebar, navigation, titlebar};
}

TEST(CanvasMetricsGeometry, GapClampsTheChromeWidth) {
  // The gap is held between 4 and 48: -5, 0 and 2 rise to 4, 100 falls to 48, and 10 passes
  // through.
  const std::pair<int, double> cases[] = {{0, 4}, {2, 4}, {10, 10}, {100, 48}, {-5, 4}};
  for (const auto& [chrome, gap] : cases) EXPECT_EQ(metrics(chrome).gap(), gap) << chrome;
}

TEST(CanvasMetricsGeometry, HiddenNavigatorTakesNoRoom) {
  const CanvasMetrics m = metrics(10, {.isVisible = false}, {true, 300, SidebarStyle::full});
  EXPECT_EQ(m.navigationHeight(), 0);
  EXPECT_EQ(m.sidebarHeaderHeight(), 0);
  EXPECT_EQ(m.barEdge(), std::nullopt);
  EXPECT_EQ(m.frameInsets(), (CanvasMetrics::Insets{10, 10}));
  EXPECT_EQ(m.overviewRegion(), m.canvasRegion());
  // The 300 wide sidebar leaves 1000 - 300 = 700. The terminals then start 2 further in and end 10
  // before the right edge: 302 + 688 = 990.
  EXPECT_EQ(m.canvasRegion(), makeRect(300, 0, 700, 800));
  EXPECT_EQ(m.terminalArea(), makeRect(302, 0, 688, 800));
}

TEST(CanvasMetricsGeometry, NavigatorHeightAndPlace) {
  // Labels at the top take the taller of the bar and the title bar.
  EXPECT_EQ(metrics(10, {}, {false}, {1000, 800}, 52).navigationHeight(), 52);
  // A title bar of 30 is lower than the bar's own 48, so 48 wins; the 52 above wins over it.
  EXPECT_EQ(metrics(10, {}, {false}, {1000, 800}, 30).navigationHeight(), 48);
  const CanvasMetrics top = metrics(10, {}, {false}, {1000, 800}, 30);
  EXPECT_EQ(top.frameInsets(), (CanvasMetrics::Insets{0, 10}));
  EXPECT_EQ(top.overviewRegion(), makeRect(0, 48, 1000, 752));
  EXPECT_TRUE(top.navigationInTitlebar());
  EXPECT_FALSE(metrics(10, {}, {true, 300, SidebarStyle::full}).navigationInTitlebar());

  const CanvasNavigationSettings bottomLine{.position = Position::bottom, .style = NavStyle::line};
  const CanvasMetrics bottom = metrics(10, bottomLine);
  EXPECT_EQ(bottom.navigationY(), 800 - 24);
  EXPECT_EQ(bottom.frameInsets(), (CanvasMetrics::Insets{10, 0}));
  EXPECT_EQ(bottom.barEdge(), Position::bottom);
  EXPECT_EQ(bottom.overviewRegion(), makeRect(0, 0, 1000, 776));
  EXPECT_EQ(bottom.windowButtonShift(), 3);
  // The inset on the bar's side depends on the chrome: 10 gives 0 above, while 16 leaves 4.
  EXPECT_EQ(metrics(16, bottomLine).frameInsets().bottom, 4);
  EXPECT_EQ(metrics(16, {.style = NavStyle::line}).rowMargin(true), 4);
}

TEST(CanvasMetricsGeometry, SidebarWidthLeavesRoomForTheCanvas) {
  // A request for 900 is cut to 680, which keeps 320 for the canvas. At a canvas width of 200
  // nothing is left for a full sidebar, and a request for 100 is raised to 180.
  EXPECT_EQ(metrics(10, {}, {true, 900, SidebarStyle::full}, {1000, 800}).shownSidebarWidth(), 680);
  EXPECT_EQ(metrics(10, {}, {true, 900, SidebarStyle::full}, {200, 800}).shownSidebarWidth(), 0);
  EXPECT_EQ(metrics(10, {}, {true, 100, SidebarStyle::full}, {1000, 800}).shownSidebarWidth(), 180);
  // The minimal style stays 46 wide whatever the request, even on a canvas where the full style
  // gets 0.
  EXPECT_EQ(metrics(10, {}, {true, 900, SidebarStyle::minimal}, {200, 800}).shownSidebarWidth(), 46);
  EXPECT_EQ(metrics(4, {}, {true, 300, SidebarStyle::full}).leadingGap(), 2);
  EXPECT_EQ(metrics(4, {}, {false}).leadingGap(), 4);
}

}  // namespace
}  // namespace orvane
