/*
 * Sizes and paints the count capsule. One colour serves both parts, with its alpha replaced by
 * fillAlpha for the fill and left alone for the text. A new text repaints but does not resize the
 * view, so an owner that sizes it by idealSize has to ask again.
 */
#include "OrvaneApp/ui/SidebarCountBadge.h"

#include <algorithm>
#include <cmath>

#include "platform/appkit/GraphicsContext.h"

namespace orvane {

SidebarCountBadge::SidebarCountBadge(platform::Rect frame, Measure measure)
    : View(frame),
      measure_(measure ? std::move(measure)
                       : Measure([](const std::string& text) { return SidebarTextMeasure::widthOf(text, font); })) {}

void SidebarCountBadge::setText(std::string text) {
  if (text == text_) return;
  text_ = std::move(text);
  setNeedsDisplay();
}

platform::Size SidebarCountBadge::idealSize() const {
  // Texts up to 6 wide stay at the minimum, since 6 + 12 = 18.
  return {std::max(std::ceil(measure_(text_)) + 12, minimumSide), minimumSide};
}

void SidebarCountBadge::draw(const platform::Rect&) {
  cairo_t* cr = platform::GraphicsContext::current();
  const platform::Rect b = bounds();
  if (cr == nullptr || b.isEmpty()) return;
  const bool dark = sidebarDrawsDark(*this);
  sidebarFillRoundedRect(cr, b, capsuleRadius(), color_.withAlphaComponent(fillAlpha), dark);
  if (!text_.empty()) sidebarDrawCentredText(cr, {SidebarTextRun{text_, font, color_}}, b, dark);
}

}  // namespace orvane
