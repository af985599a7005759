// The sidebar's power indicator: told the power mode, and the battery in
// Low Power Mode, at every ambient-motion change; a tile above the rail's
// count button in the minimal style, a card row under the list in the full
// one.
#include <algorithm>
#include <cmath>

#include "OrvaneApp/ui/AmbientMotion.h"
#include "OrvaneApp/window/WindowSidebarView.h"

namespace orvane {

void WindowSidebarView::watchPowerMode() {
  AmbientMotion::start();
  power_->onToggle = [weak = weak_from_this()] {
    if (auto self = std::static_pointer_cast<WindowSidebarView>(weak.lock())) {
      self->resizeSubviewsWithOldSize(self->frame().size);
    }
  };
  AmbientMotion::observe([weak = weak_from_this()] {
    if (auto self = std::static_pointer_cast<WindowSidebarView>(weak.lock())) self->powerModeMayHaveChanged();
  });
  powerModeMayHaveChanged();
}

void WindowSidebarView::powerModeMayHaveChanged() {
  const PowerMode mode = AmbientMotion::powerMode();
  power_->setBatteryLevel(mode == PowerMode::lowPower ? AmbientMotion::batteryLevel() : std::nullopt);
  if (power_->mode() == mode) return;
  power_->setMode(mode);
  resizeSubviewsWithOldSize(frame().size);
}

std::optional<double> WindowSidebarView::placePowerIndicator(double under) {
  const platform::Rect all = bounds();
  const double width = all.size.width;
  const bool minimal = isMinimal();
  power_->setCompact(minimal);
  if (minimal) {
    constexpr double s = SidebarRailView::caretSize;
    constexpr double g = SidebarRailView::caretSpacing;
    double y = all.size.height - SidebarRailView::bottomMargin - s;
    if (rail_->activityCount() != 0) y -= s + g;
    power_->setFrame({{std::round((width - s) / 2), y}, {s, s}});
    rail_->setBottomReserve(power_->isHidden() ? 0 : s + g);
    power_->placePanel(false);
    return std::nullopt;
  }
  rail_->setBottomReserve(0);
  const double height = power_->preferredHeight(width);
  const double top = std::max(0.0, under - height);
  power_->setFrame({{0, top}, {width, height}});
  if (power_->isHidden()) return std::nullopt;
  return top;
}

}  // namespace orvane
