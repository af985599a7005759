/*
 * Decides when the cross can be seen and turns a mouse release inside it into a dismissal.
 * Visibility is the view's alpha alone: refreshHover() derives it from alwaysVisible, the focus
 * and the pointer, in that order, and focus changes set it or have it derived again. The tracked
 * row is held weakly, so a row that is gone or in no window counts as not hovered.
 */
#include "OrvaneApp/sidebar/SidebarDismissButton.h"

#include "OrvaneApp/ui/SidebarButton.h"
#include "platform/appkit/GraphicsContext.h"
#include "platform/appkit/Window.h"
#include "platform/dispatch/DispatchQueue.h"

namespace orvane {

SidebarDismissButton::SidebarDismissButton(PointerLocation pointer)
    : View(platform::Rect{}),
      pointer_(pointer ? std::move(pointer) : PointerLocation([](const platform::Window& window) {
        return window.pointerLocation();
      })) {
  setAlphaValue(0);
}

bool SidebarDismissButton::isFocused() const { return window() && window()->firstResponder() == this; }

void SidebarDismissButton::refreshHover() {
  if (alwaysVisible || isFocused()) {
    setAlphaValue(1);
    return;
  }
  auto row = hoverView_.lock();
  bool over = false;
  if (row && row->window()) {
    auto location = pointer_(*row->window());
    // The pointer comes in window coordinates, hence the conversion from no view. Testing the
    // visible rectangle keeps a part of the row that is scrolled out of sight from counting as
    // hover.
    over = location && row->visibleRect().contains(row->convertPointFrom(*location, nullptr));
  }
  setAlphaValue(over ? 1 : 0);
}

bool SidebarDismissButton::becomeFirstResponder() {
  if (!View::becomeFirstResponder()) return false;
  setAlphaValue(1);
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

void SidebarDismissButton::draw(const platform::Rect&) {
  cairo_t* cr = platform::GraphicsContext::current();
  if (!cr || !image) return;
  sidebarDrawImage(cr, *image, sidebarSymbolBox(*image, bounds()), tint, sidebarDrawsDark(*this));
}

void SidebarDismissButton::mouseUp(const platform::MouseEvent& event) {
  // A press that is dragged off the button and released elsewhere dismisses nothing.
  if (bounds().contains(convertPointFrom(event.locationInWindow, nullptr))) dismiss();
}

}  // namespace orvane
