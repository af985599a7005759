/*
 * A drag goes to the hit view or its nearest superview that accepts it.
 */
#include "platform/appkit/Dragging.h"
#include "platform/appkit/View.h"
#include "platform/appkit/Window.h"

namespace orvane::platform {

View* Window::draggingDestination(const DraggingInfo& info) const {
  for (View* view = hitTest(info.locationInWindow); view != nullptr; view = view->superview()) {
    if (view->acceptsDragging(info)) return view;
  }
  return nullptr;
}

bool Window::performDrop(const DraggingInfo& info) {
  // Asked again at the drop, so acceptance given earlier does not count.
  View* destination = draggingDestination(info);
  return destination != nullptr && destination->performDragOperation(info);
}

}  // namespace orvane::platform
