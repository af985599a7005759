/*
 * Walks from the hit view up through its superviews, asking each in its own coordinates, and stops
 * at the first non-empty text.
 */
#include "platform/appkit/ToolTip.h"

#include "platform/appkit/View.h"

namespace orvane::platform {

std::optional<ToolTip> toolTipAt(View& content, Point point) {
  for (View* view = content.hitTest(point); view != nullptr; view = view->superview()) {
    std::string text = view->toolTipAt(view->convertPointFrom(point, nullptr));
    if (!text.empty()) return ToolTip{std::move(text), view->convertRectTo(view->bounds(), nullptr)};
  }
  return std::nullopt;
}

}  // namespace orvane::platform
