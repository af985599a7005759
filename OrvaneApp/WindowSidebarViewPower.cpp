// The sidebar's power indicator: told the power mode, and the battery in
// Low Power Mode, at every ambient-motion change; a tile above the rail's
// count button in the minimal style, a card row under the list in the full
// one.
#include <cmath>

#include "OrvaneApp/AmbientMotion.h"
#include "OrvaneApp/WindowSidebarView.h"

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

double WindowSidebarView::placePowerIndicator() {
  const platform::Rect all = bounds();
  const double width = all.size.width;
  const double bottom = all.size.height - SidebarRailView::bottomMargin;
  const bool minimal = isMinimal();
  power_->setCompact(minimal);
  if (minimal) {
    constexpr double s = SidebarRailView::caretSize;
    constexpr double g = SidebarRailView::caretSpacing;
    double y = bottom - s;
    if (rail_->activityCount() != 0) y -= s + g;
    power_->setFrame({{std::round((width - s) / 2), y}, {s, s}});
    rail_->setBottomReserve(power_->isHidden() ? 0 : s + g);
    power_->placePanel(false);
    return 0;
  }
  rail_->setBottomReserve(0);
  const double height = power_->preferredHeight(width);
  power_->setFrame({{0, bottom - height}, {width, height}});
  return power_->isHidden() ? 0 : all.size.height - (bottom - height);
}

}  // namespace orvane
