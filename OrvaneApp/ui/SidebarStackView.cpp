/*
 * Keeps a list of arranged views beside the ordinary subviews and places them in the order they
 * were added. Layout moves the views but never resizes them, so their sizes must be set
 * beforehand.
 */
#include "OrvaneApp/ui/SidebarStackView.h"

#include <algorithm>

namespace orvane {

void SidebarStackView::addArrangedSubview(std::shared_ptr<platform::View> view) {
  addSubview(view);
  arranged_.push_back(std::move(view));
  setNeedsLayout();
}

void SidebarStackView::removeArrangedSubview(const platform::View& view) {
  auto it = std::ranges::find_if(arranged_, [&](const auto& v) { return v.get() == &view; });
  if (it == arranged_.end()) return;
  // Keeps the view alive after the erase, while it is taken out of its superview.
  const std::shared_ptr<platform::View> kept = *it;
  arranged_.erase(it);
  kept->removeFromSuperview();
  setNeedsLayout();
}

platform::Size SidebarStackView::fittingSize() const {
  double width = 0, height = 0;
  int placed = 0;
  for (const auto& view : arranged_) {
    if (!takesPlace(*view)) continue;
    width += view->frame().size.width;
    height = std::max(height, view->frame().size.height);
    ++placed;
  }
  // Spacing lies only between placed views: three of them take two gaps, and none or one takes no
  // gap.
  if (placed > 1) width += spacing * (placed - 1);
  return {width, height};
}

void SidebarStackView::layout() {
  const double height = bounds().size.height;
  double x = 0;
  for (const auto& view : arranged_) {
    if (!takesPlace(*view)) continue;
    const platform::Size size = view->frame().size;
    view->setFrameOrigin({x, (height - size.height) / 2});
    x += size.width + spacing;
  }
}

}  // namespace orvane
