/*
 * Flattens a view tree into a list by a depth-first walk. Each call passes its children the index
 * of the nearest node above them, so parent links stay valid while the vector grows. Frames are
 * converted out of the view's own coordinates first and then flipped to run down from the top.
 */
#include "platform/appkit/Accessibility.h"

#include "platform/appkit/View.h"

namespace orvane::platform {

namespace {

// With height 100, a rect at y 10 that is 20 high has maxY 30 and lands at y 70.
Rect topDown(Rect r, double height) { return makeRect(r.origin.x, height - r.maxY(), r.size.width, r.size.height); }

void collect(View& view, std::optional<size_t> parent, double height, std::vector<AccessibilityNode>& into) {
  if (view.isHidden()) return;
  AccessibilityProperties properties = view.accessibilityProperties();
  std::optional<size_t> inner = parent;
  if (properties.role != AccessibilityRole::none) {
    inner = into.size();
    into.push_back({&view, {}, std::move(properties), topDown(view.convertRectTo(view.bounds(), nullptr), height),
                    parent, nullptr});
    if (into.back().properties.pressable) {
      // Holds a bare reference, so the node's press must not run after the view is gone.
      into.back().press = [&view] { return view.performAccessibilityPress(); };
    }
  }
  for (AccessibilityElement& element : view.accessibilityElements()) {
    if (element.properties.role == AccessibilityRole::none) continue;
    // Only a slider, with a range to show, takes a value.
    if (!element.properties.range) {
      element.setValue = nullptr;
      element.step = nullptr;
    }
    into.push_back({&view, std::move(element.key), std::move(element.properties),
                    topDown(view.convertRectTo(element.frame, nullptr), height), inner, std::move(element.press),
                    std::move(element.setValue), std::move(element.step)});
    into.back().properties.pressable = into.back().properties.pressable && into.back().press != nullptr;
  }
  // Children get the view's own index or its ancestor's, never that of an extra element.
  for (const std::shared_ptr<View>& child : view.subviews()) collect(*child, inner, height, into);
}

}  // namespace

std::vector<AccessibilityNode> accessibilityCollect(View& content, double height) {
  std::vector<AccessibilityNode> nodes;
  collect(content, std::nullopt, height, nodes);
  return nodes;
}

}  // namespace orvane::platform
