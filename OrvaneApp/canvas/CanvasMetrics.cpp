/*
 * The functions derive a canvas window's layout from its size and settings, storing nothing, so a
 * changed setting shows in the next call. Most values build on the clamped gap and the navigator's
 * height. The regions nest: the overview region is the canvas region less the navigator's bar, and
 * the terminal area is the overview region less the side gaps.
 */
#include "OrvaneApp/canvas/CanvasMetrics.h"

#include <algorithm>

namespace orvane {

using Position = CanvasNavigationSettings::Position;

double CanvasMetrics::gap() const {
  return std::clamp(chromeWidth, kMinimumChromeWidth, kMaximumChromeWidth);
}

double CanvasMetrics::leadingGap() const {
  // The sidebar's cards already bring an inset of 10, so only the rest is added, and at least 2: a
  // gap of 10 gives 2, a gap of 30 gives 20.
  return sidebar.isVisible ? std::max(gap() - kSidebarCardInset, 2.0) : gap();
}

double CanvasMetrics::windowButtonShift() const { return lineStyle() ? gap() - kWindowButtonChromeWidth : 0; }

double CanvasMetrics::navigationHeight() const {
  if (!navigation.isVisible) return 0;
  const double bar = lineStyle() ? kLineBarHeight : labelsBarHeight();
  // At the top the navigator takes the whole title-bar strip when that is
  // taller.
  return navigation.position == Position::top ? std::max(bar, titlebarHeight) : bar;
}

bool CanvasMetrics::navigationInTitlebar() const {
  return showsWindowButtons() && (!sidebar.isVisible || sidebar.style == CanvasSidebarSettings::Style::minimal);
}

double CanvasMetrics::navigationY() const {
  return navigation.position == Position::top ? 0 : std::max(size.height - navigationHeight(), 0.0);
}

std::optional<Position> CanvasMetrics::barEdge() const {
  // Any visible navigator is at least 24 high, so there is no edge exactly when it is hidden.
  if (navigationHeight() > 0) return navigation.position;
  return std::nullopt;
}

CanvasMetrics::Insets CanvasMetrics::frameInsets() const {
  const auto edge = barEdge();
  // A bar in the labels style includes two gaps in its own height, so the panes need no further
  // margin beside it. Beside a line bar, a gap of 20 leaves 8.
  const double bottom = edge == Position::bottom ? (lineStyle() ? std::max(gap() - kNavigationSpacing, 0.0) : 0) : gap();
  return {rowMargin(edge == Position::top), bottom};
}

double CanvasMetrics::rowMargin(bool besideBar) const {
  if (!besideBar) return gap();
  return lineStyle() ? std::max(gap() - kNavigationSpacing, 0.0) : 0;
}

double CanvasMetrics::maximumSidebarWidth() const {
  return std::min(std::max(size.width - kMinimumCanvasBesideSidebar, 0.0), double(CanvasSidebarSettings::kMaximumWidth));
}

double CanvasMetrics::shownSidebarWidth() const {
  if (sidebar.style == CanvasSidebarSettings::Style::minimal) return railWidth();
  // The window's limit is applied after the clamp and wins: at a window width of 400 the sidebar
  // gets 80, below its usual minimum of 180.
  return std::min(maximumSidebarWidth(), double(CanvasSidebarSettings::clamp(sidebar.width)));
}

platform::Rect CanvasMetrics::canvasRegion() const {
  const double leading = sidebarSpace();
  return platform::makeRect(leading, 0, std::max(size.width - leading, 0.0), size.height);
}

platform::Rect CanvasMetrics::overviewRegion() const {
  const double leading = sidebarSpace();
  const double bar = navigationHeight();
  return platform::makeRect(leading, navigation.position == Position::top ? bar : 0, std::max(size.width - leading, 0.0),
                            std::max(size.height - bar, 0.0));
}

platform::Rect CanvasMetrics::terminalArea() const {
  const platform::Rect overview = overviewRegion();
  // With a 1000 by 600 window, a full sidebar of 260, a gap of 10 and a labels bar of 48 at the
  // top, the area starts at (262, 48) and measures 728 by 552.
  return platform::makeRect(overview.minX() + leadingGap(), overview.minY(),
                            std::max(overview.size.width - leadingGap() - gap(), 0.0), overview.size.height);
}

}  // namespace orvane
