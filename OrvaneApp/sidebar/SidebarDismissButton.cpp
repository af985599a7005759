#include "OrvaneApp/sidebar/SidebarDismissButton.h"

#include "OrvaneApp/activity/RailSidePanel.h"
#include "platform/appkit/Window.h"
#include "platform/dispatch/DispatchQueue.h"

namespace orvane {

SidebarDismissButton::SidebarDismissButton(PointerLocation pointer) : View(platform::Rect{}), pointer_(std::move(pointer)) {}

bool SidebarDismissButton::isFocused() const { return window() && window()->firstResponder() == this; }

void SidebarDismissButton::refreshHover() {
  if (alwaysVisible || isFocused()) {
    alpha_ = 1;
    return;
  }
  auto row = hoverView_.lock();
  alpha_ = 0;
  if (!row || !row->window() || !pointer_) return;
  auto location = pointer_(*row->window());
  if (location && row->bounds().contains(row->convertPointFrom(*location, nullptr))) alpha_ = 1;
}

bool SidebarDismissButton::acceptsFirstMouse() const {
  return dynamic_cast<const RailSidePanel*>(window()) != nullptr;
}

bool SidebarDismissButton::becomeFirstResponder() {
  if (!View::becomeFirstResponder()) return false;
  alpha_ = 1;
  return true;
}

// Focus leaves before the window names the new first responder, so the
// look is taken once the current event is done.
bool SidebarDismissButton::resignFirstResponder() {
  if (!View::resignFirstResponder()) return false;
  std::weak_ptr<View> weak = weak_from_this();
  platform::DispatchQueue::main().async([weak] {
    if (auto button = std::static_pointer_cast<SidebarDismissButton>(weak.lock())) button->refreshHover();
  });
  return true;
}

void SidebarDismissButton::mouseUp(const platform::MouseEvent& event) {
  if (bounds().contains(convertPointFrom(event.locationInWindow, nullptr))) dismiss();
}

}  // namespace orvane
