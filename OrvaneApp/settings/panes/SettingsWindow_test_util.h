// Finding the settings window's shown views by kind, name or text.
#pragma once

#include <string_view>
#include <vector>

#include "platform/appkit/Control.h"
#include "platform/appkit/Label.h"
#include "platform/appkit/View.h"

namespace orvane::settings_test {

template <class V>
void collect(platform::View& root, std::vector<V*>& out) {
  if (auto* view = dynamic_cast<V*>(&root); view != nullptr && !root.isHiddenOrHasHiddenAncestor()) out.push_back(view);
  for (const auto& child : root.subviews()) collect(*child, out);
}

template <class V>
std::vector<V*> all(platform::View& root) {
  std::vector<V*> out;
  collect(root, out);
  return out;
}

// The first shown control whose identifier or accessibility label is `name`.
template <class V = platform::Control>
V* named(platform::View& root, std::string_view name) {
  for (V* view : all<V>(root)) {
    if (view->identifier() == name || view->accessibilityLabel() == name) return view;
  }
  return nullptr;
}

inline bool shows(platform::View& root, std::string_view text) {
  for (auto* label : all<platform::Label>(root)) {
    if (label->text().find(text) != std::string::npos) return true;
  }
  return false;
}

}  // namespace orvane::settings_test
