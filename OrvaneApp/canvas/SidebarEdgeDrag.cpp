/*
 * Adds up the drag's movement and derives visibility, width, style and pull from the total,
 * leaving the style switch to the release.
 */
#include "OrvaneApp/canvas/SidebarEdgeDrag.h"

#include <algorithm>
#include <cmath>

namespace orvane {

SidebarEdgeDrag::Step SidebarEdgeDrag::step(double delta, double railWidth, double maximumWidth) {
  // The total is kept unclamped, so a drag past a limit must be retraced before the width changes
  // again.
  requested += delta;
  const double r = requested;
  if (r < kRevealDistance) return {false, start, style, std::nullopt};
  // std::round takes halves away from zero.
  auto width = [&](double lower) { return int(std::round(std::min(std::max(r, lower), maximumWidth))); };
  if (revealing) {
    if (style == SidebarStyle::full || r >= railWidth + kRevealDistance) {
      return {true, width(double(start)), SidebarStyle::full, std::nullopt};
    }
    return {true, start, SidebarStyle::minimal, std::nullopt};
  }
  if (style == SidebarStyle::full) {
    std::optional<Pull> pull;
    // At 160 the width stays at 180 and the pull is (180 - 160) / 40 = 0.5.
    if (r < kMinimumWidth) pull = Pull{SidebarStyle::minimal, std::min((kMinimumWidth - r) / kPullDistance, 1.0)};
    return {true, width(kMinimumWidth), SidebarStyle::full, pull};
  }
  std::optional<Pull> pull;
  if (r > railWidth) pull = Pull{SidebarStyle::full, std::min((r - railWidth) / kPullDistance, 1.0)};
  return {true, std::nullopt, SidebarStyle::minimal, pull};
}

std::optional<SidebarEdgeDrag::Step> SidebarEdgeDrag::release(const std::optional<Pull>& pull) const {
  // Only a complete pull switches style, and it restores the starting width.
  if (!pull || pull->amount < 1) return std::nullopt;
  return Step{true, start, pull->toward, std::nullopt};
}

}  // namespace orvane
