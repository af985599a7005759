// The sidebar as its edge is pulled past the full style's least width
// towards the rail, or past the rail towards the full style: what a
// release there would switch to shows through as the pull goes on.
#include <chrono>

#include "OrvaneApp/window/SidebarPullOutlineView.h"
#include "OrvaneApp/window/WindowSidebarView.h"
#include "platform/dispatch/DispatchQueue.h"

namespace orvane {

// The rail pulled towards the full style only dims: the full style is
// wider than the sidebar is then.
void WindowSidebarView::showPull(std::optional<bool> towardMinimal, double amount, double railWidth, bool animated) {
  const uint64_t generation = ++pullGeneration_;
  const bool minimal = isMinimal();
  if (towardMinimal && *towardMinimal != minimal && amount > 0) {
    if (*towardMinimal) {
      list_->setAlphaValue(1 - amount);
      jobs_->setAlphaValue(1 - amount);
      pullRailWidth_ = railWidth;
      rail_->setAlphaValue(amount);
      rail_->setHidden(false);
      resizeSubviewsWithOldSize(bounds().size);
    } else {
      rail_->setAlphaValue(1 - amount * 0.5);
    }
    return;
  }
  if (!animated) {
    endPull();
    return;
  }
  list_->setAlphaValue(1);
  jobs_->setAlphaValue(1);
  rail_->setAlphaValue(minimal ? 1 : 0);
  const auto spring = std::chrono::milliseconds(int(SidebarPullOutlineView::kSpringDuration * 1000));
  platform::DispatchQueue::main().asyncAfter(spring, [weak = weak_from_this(), generation] {
    auto self = std::static_pointer_cast<WindowSidebarView>(weak.lock());
    if (self && self->pullGeneration_ == generation) self->endPull();
  });
}

void WindowSidebarView::endPull() {
  list_->setAlphaValue(1);
  jobs_->setAlphaValue(1);
  rail_->setAlphaValue(1);
  pullRailWidth_.reset();
  rail_->setHidden(!isMinimal());
  resizeSubviewsWithOldSize(bounds().size);
}

}  // namespace orvane
