// The geometry of a canvas window, derived from the canvas's size, the
// chrome width, the jobs sidebar's and the navigator's settings and the
// title bar's height, with the fixed constants the canvas decorations
// share. A pure value: the canvas makes a fresh one whenever it needs it.
#pragma once

#include <optional>

#include "platform/appkit/Geometry.h"

namespace orvane {

// The jobs-sidebar settings the canvas reads; the settings model's own
// type takes their place when it joins.
struct CanvasSidebarSettings {
  enum class Style { full, minimal };
  static constexpr int kMinimumWidth = 180;
  static constexpr int kMaximumWidth = 1200;
  static constexpr int kDefaultWidth = 260;

  bool isVisible = true;
  int width = kDefaultWidth;
  Style style = Style::full;

  static int clamp(int width) { return width < kMinimumWidth ? kMinimumWidth : width > kMaximumWidth ? kMaximumWidth : width; }
  friend bool operator==(const CanvasSidebarSettings&, const CanvasSidebarSettings&) = default;
};

// The navigation-bar settings the canvas reads, likewise.
struct CanvasNavigationSettings {
  enum class Position { top, bottom };
  enum class Icons { none, remote, all };
  enum class Style { labels, line };

  bool isVisible = true;
  Position position = Position::top;
  Icons icons = Icons::remote;
  Style style = Style::labels;
  friend bool operator==(const CanvasNavigationSettings&, const CanvasNavigationSettings&) = default;
};

struct CanvasMetrics {
  static constexpr double kFocusOutline = 2;
  static constexpr double kRailCaret = 26;
  static constexpr double kLabelsTrackHeight = 28;
  static constexpr double kLineBarHeight = 24;
  static constexpr double kNavigationSpacing = 12;
  static constexpr double kWindowButtonChromeWidth = 7;
  static constexpr double kMinimumCanvasBesideSidebar = 320;
  // The inset of the sidebar's cards.
  static constexpr double kSidebarCardInset = 10;
  static constexpr int kMinimumChromeWidth = 4;
  static constexpr int kMaximumChromeWidth = 48;

  struct Insets {
    double top;
    double bottom;
    friend bool operator==(const Insets&, const Insets&) = default;
  };

  platform::Size size;
  int chromeWidth = 10;  // unclamped
  CanvasSidebarSettings sidebar;
  CanvasNavigationSettings navigation;
  double titlebarHeight = 0;

  double gap() const;
  double leadingGap() const;
  double windowButtonShift() const;
  double railWidth() const { return gap() + kRailCaret + kSidebarCardInset; }
  double labelsBarHeight() const { return gap() * 2 + kLabelsTrackHeight; }
  bool showsWindowButtons() const { return navigation.isVisible && navigation.position == CanvasNavigationSettings::Position::top; }
  double sidebarHeaderHeight() const { return showsWindowButtons() ? navigationHeight() : 0; }
  double navigationHeight() const;
  bool navigationInTitlebar() const;
  double navigationY() const;
  std::optional<CanvasNavigationSettings::Position> barEdge() const;
  Insets frameInsets() const;
  double maximumSidebarWidth() const;
  double shownSidebarWidth() const;
  platform::Rect canvasRegion() const;
  platform::Rect overviewRegion() const;
  platform::Rect terminalArea() const;
  double rowMargin(bool besideBar) const;

  friend bool operator==(const CanvasMetrics&, const CanvasMetrics&) = default;

 private:
  double sidebarSpace() const { return sidebar.isVisible ? shownSidebarWidth() : 0; }
  bool lineStyle() const { return navigation.style == CanvasNavigationSettings::Style::line; }
};

}  // namespace orvane
