#include "OrvaneApp/ui/SecureInputBadge.h"

#include <cairo.h>

#include <cmath>

#include "OrvaneApp/ui/AmbientMotion.h"
#include "OrvaneApp/ui/ContextMenu.h"
#include "OrvaneApp/ui/PaneIconDrawing.h"
#include "OrvaneApp/ui/SidebarLabel.h"
#include "platform/appkit/GraphicsContext.h"

namespace orvane {

namespace {

constexpr SidebarFont kLabelFont{11, SidebarFont::Weight::medium, false};
constexpr double kCornerRadius = 7;

std::vector<SidebarTextRun> title() {
  const CanvasColor& a = SecureInputBadge::kAccent;
  return {SidebarTextRun{SecureInputBadge::kTitle, kLabelFont, SidebarColor::rgba(a[0], a[1], a[2], a[3])}};
}

}  // namespace

SecureInputBadge::SecureInputBadge(platform::Rect frame) : View(frame) {
  const std::vector<SidebarTextRun> label = title();
  labelSize = {std::ceil(SidebarTextMeasure::current().width(label)),
               std::ceil(SidebarTextMeasure::current().height(label, 1e6, 1))};
  layer_->cornerRadius = kCornerRadius;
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
  setNeedsDisplay();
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

void SecureInputBadge::mouseDown(const platform::MouseEvent& /*event*/) { popUpExplanation(); }

platform::AccessibilityProperties SecureInputBadge::accessibilityProperties() const {
  return {.role = platform::AccessibilityRole::button, .label = kTitle, .help = kExplanation, .pressable = true};
}

bool SecureInputBadge::performAccessibilityPress() {
  popUpExplanation();
  return true;
}

void SecureInputBadge::popUpExplanation() {
  poppedMenu = std::make_pair(explanationMenu(), platform::Point{0, bounds().size.height + 4});
  ContextMenu::Items items;
  for (const MenuItem& item : poppedMenu->first) {
    ContextMenu::Item shown;
    if (!item.separator) {
      shown.title = item.title;
      shown.action = item.action;
      shown.enabled = item.action != nullptr;
    }
    items.push_back(std::move(shown));
  }
  shownMenu_ = ContextMenu::popUp(std::move(items), *this, poppedMenu->second);
}

void SecureInputBadge::draw(const platform::Rect&) {
  cairo_t* cr = platform::GraphicsContext::current();
  if (cr == nullptr) return;
  const CanvasColor f = layer_->backgroundColor.value_or(fill(background_));
  platform::GraphicsContext::addRoundedRect(cr, bounds(), kCornerRadius);
  cairo_set_source_rgba(cr, f[0], f[1], f[2], f[3]);
  cairo_fill(cr);
  const PaneImage lock{PaneImage::Symbol{"lock.fill", 10}};
  PaneIconDrawing::draw(cr, lock, iconFrame_, PaneIcon::Colour{kAccent[0], kAccent[1], kAccent[2]}, kAccent[3]);
  sidebarDrawCentredText(cr, title(), labelFrame_, false);
}

}  // namespace orvane
