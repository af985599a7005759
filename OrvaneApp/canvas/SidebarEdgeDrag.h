// A drag on the jobs sidebar's edge: it reveals a hidden sidebar, resizes
// a shown one, or, past the limit of the current style, pulls towards the
// other style, which a far enough pull switches to on release. A plain
// value that turns the accumulated distance into the next sidebar state.
#pragma once

#include <optional>

namespace orvane {

enum class SidebarStyle { full, minimal };

// What the drag reads of the jobs-sidebar settings.
struct SidebarEdgeSettings {
  bool isVisible = true;
  int width = 260;
  SidebarStyle style = SidebarStyle::full;
};

struct SidebarEdgeDrag {
  static constexpr double kRevealDistance = 16;
  static constexpr double kPullDistance = 40;
  static constexpr int kMinimumWidth = 180;

  struct Pull {
    SidebarStyle toward = SidebarStyle::full;
    double amount = 0;
    friend bool operator==(const Pull&, const Pull&) = default;
  };

  struct Step {
    bool visible = true;
    std::optional<int> width;  // none keeps the width as set
    SidebarStyle style = SidebarStyle::full;
    std::optional<Pull> pull;
    friend bool operator==(const Step&, const Step&) = default;
  };

  SidebarEdgeDrag(const SidebarEdgeSettings& settings, double shownWidth)
      : requested(settings.isVisible ? shownWidth : 0),
        start(settings.width),
        revealing(!settings.isVisible),
        style(settings.style) {}

  Step step(double delta, double railWidth, double maximumWidth);
  // The final step for the pull in force; none keeps the last step's state.
  std::optional<Step> release(const std::optional<Pull>& pull) const;

  double requested;
  int start;
  bool revealing;
  SidebarStyle style;
  friend bool operator==(const SidebarEdgeDrag&, const SidebarEdgeDrag&) = default;
};

}  // namespace orvane
