#include "OrvaneApp/RailPaneButton.h"

namespace orvane {

void RailPaneButton::set(const SidebarRailView::Pane& pane, bool dark) {
  pane_ = pane;
  image_ = pane.icon.icon.image(dark);
  setNeedsDisplay();
}

void RailPaneButton::setHovered(bool hovered) {
  if (hovered == hovered_) return;
  hovered_ = hovered;
  setNeedsDisplay();
  if (!owner) return;
  if (hovered) {
    owner->paneButtonHovered(this);
    return;
  }
  // Tell the owner only when no other of its buttons took the hover.
  for (const auto& other : owner->paneButtons()) {
    if (other.get() != this && other->isHovered()) return;
  }
  owner->paneButtonHovered(nullptr);
}

void RailPaneButton::clearHover() {
  if (!hovered_) return;
  hovered_ = false;
  setNeedsDisplay();
}

void RailPaneButton::click() {
  if (!pane_ || !owner) return;
  if (auto view = pane_->view.lock()) owner->paneButtonSelected(*view);
}

void RailPaneButton::mouseUp(const platform::MouseEvent& event) {
  if (bounds().contains(convertPointFrom(event.locationInWindow, nullptr))) click();
  if (owner) owner->paneButtonPressEnded();
}

}  // namespace orvane
