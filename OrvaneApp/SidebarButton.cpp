/*
 * Performs a sidebar button's click when the mouse is released inside its bounds, and supplies
 * shared symbol images. An image is made on first request and kept until the program ends, so
 * later requests return the same object.
 */
#include "OrvaneApp/SidebarButton.h"

#include <map>
#include <utility>

namespace orvane {

void SidebarButton::mouseUp(const platform::MouseEvent& event) {
  if (bounds().contains(convertPointFrom(event.locationInWindow, nullptr))) performClick();
}

const PaneIcon::Image& SidebarButton::disclosureChevron(bool collapsed) {
  static const PaneIcon::Image right = symbol("chevron.right", 11);
  static const PaneIcon::Image down = symbol("chevron.down", 11);
  return collapsed ? right : down;
}

PaneIcon::Image SidebarButton::symbol(const std::string& name, double pointSize) {
  // One object per symbol and size, so that owners can compare identities.
  static std::map<std::pair<std::string, double>, PaneIcon::Image> made;
  // A new key first gets an empty image, which the next line fills. The size is part of the key,
  // so one symbol at 11 and at 12 makes two images.
  auto [it, fresh] = made.try_emplace({name, pointSize});
  if (fresh) it->second = std::make_shared<const PaneImage>(PaneImage{PaneImage::Symbol{name, pointSize}});
  return it->second;
}

}  // namespace orvane
