// A row's way to its pane for a screen reader, which has no click: a
// button of the row's own, named "Go to" and what the row shows, whose
// press does what the click does.
#pragma once

#include <functional>
#include <string>

#include "platform/appkit/Accessibility.h"

namespace orvane {

inline platform::AccessibilityElement goToElement(const std::string& name, platform::Rect frame,
                                                  std::function<void()> activate) {
  platform::AccessibilityElement goTo;
  goTo.key = "go-to";
  goTo.properties.role = platform::AccessibilityRole::button;
  goTo.properties.label = "Go to " + name;
  goTo.properties.pressable = true;
  goTo.frame = frame;
  goTo.press = [activate = std::move(activate)] {
    activate();
    return true;
  };
  return goTo;
}

}  // namespace orvane
