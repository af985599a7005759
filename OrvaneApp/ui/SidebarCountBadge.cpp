#include "OrvaneApp/ui/SidebarCountBadge.h"

#include <algorithm>
#include <cmath>

namespace orvane {

SidebarCountBadge::SidebarCountBadge(platform::Rect frame, Measure measure)
    : View(frame),
      // Monospaced digits: an estimate of 0.6 of the size per character
      // until a text layer measures.
      measure_(measure ? std::move(measure) : Measure([](const std::string& text) {
        return static_cast<double>(text.size()) * fontSize * 0.6;
      })) {}

void SidebarCountBadge::setText(std::string text) {
  if (text == text_) return;
  text_ = std::move(text);
  setNeedsDisplay();
}

platform::Size SidebarCountBadge::idealSize() const {
  return {std::max(std::ceil(measure_(text_)) + 12, minimumSide), minimumSide};
}

}  // namespace orvane
