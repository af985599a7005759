#include "OrvaneApp/ui/SecureInputBadge.h"

#include <cmath>

#include "OrvaneApp/ui/AmbientMotion.h"

namespace orvane {

SecureInputBadge::SecureInputBadge(platform::Rect frame) : View(frame) {
  layer_->cornerRadius = 7;
  layer_->continuousCorners = true;
  toolTip_ = std::string(kExplanation) + " It ends when the password prompt does.";
  repaint();
}

void SecureInputBadge::setManual(bool manual) {
  manual_ = manual;
  toolTip_ = std::string(kExplanation) +
             (manual ? " You turned it on; click to turn it off." : " It ends when the password prompt does.");
}

void SecureInputBadge::setTerminalBackground(const CanvasColor& color) {
  if (color == background_) return;
  background_ = color;
  repaint();
}

void SecureInputBadge::repaint() {
  layer_->backgroundColor = fill(background_);
  ++repaints_;
}

platform::Size SecureInputBadge::intrinsicContentSize() const {
  return {std::ceil(6 + iconSize.width + 4 + labelSize.width + 8),
          std::ceil(std::max(labelSize.height, iconSize.height) + 3 + 3)};
}

void SecureInputBadge::layout() {
  const double h = bounds().size.height;
  iconFrame_ = platform::makeRect(6, (h - iconSize.height) / 2, iconSize.width, iconSize.height);
  labelFrame_ = platform::makeRect(iconFrame_.maxX() + 4, (h - labelSize.height) / 2, labelSize.width, labelSize.height);
}

void SecureInputBadge::show() {
  if (!isHidden()) return;
  setHidden(false);
  if (!AmbientMotion::allowsEntrances()) return;
  // The badge grows from its middle while it fades in.
  layer_->add({"transform.scale", {0.6, 1}, {}, 0.35}, "entrance");
  layer_->add({"opacity", {0, 1}, {}, 0.15}, "entranceFade");
}

void SecureInputBadge::hide() {
  layer_->removeAllAnimations();
  setHidden(true);
}

// A stronger tint on dark terminals.
CanvasColor SecureInputBadge::fill(const CanvasColor& over) {
  const double luminance = 0.2126 * over[0] + 0.7152 * over[1] + 0.0722 * over[2];
  const double t = luminance < 0.5 ? 0.24 : 0.16;
  CanvasColor out{};
  for (int i = 0; i < 3; ++i) out[size_t(i)] = over[size_t(i)] + (kAccent[size_t(i)] - over[size_t(i)]) * t;
  out[3] = 1;
  return out;
}

std::vector<SecureInputBadge::MenuItem> SecureInputBadge::explanationMenu() const {
  std::vector<MenuItem> items{{kExplanation, nullptr, false}, {"", nullptr, true}};
  if (manual_) {
    items.push_back({"Turn Off Secure Input", [this] {
                       if (onTurnOff) onTurnOff();
                     }});
  } else {
    items.push_back({"On while the program asks for a password", nullptr});
  }
  return items;
}

void SecureInputBadge::mouseDown(const platform::MouseEvent& /*event*/) {
  poppedMenu = std::make_pair(explanationMenu(), platform::Point{0, bounds().size.height + 4});
}

}  // namespace orvane
