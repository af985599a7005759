/*
 * Builds, lays out and draws the scope tabs and the token, and turns presses into callbacks. A
 * press on a tab runs the `onPress` that the bar gave it, which passes the tab's scope to the
 * bar's `onSelect`. The highlight does not move by itself: the owner has to call the bar's
 * `setSelected`, which rebuilds the tab labels and asks for a new layout. Tabs and token both
 * paint their rounded shape first and their text over it.
 */
#include "OrvaneApp/goto/GoToScopeBar.h"

#include <cairo.h>

#include <algorithm>
#include <cctype>

#include "OrvaneApp/ui/GoToTextDrawing.h"
#include "OrvaneApp/ui/WorkspaceCard.h"
#include "platform/appkit/GraphicsContext.h"
#include "platform/appkit/Window.h"

namespace orvane {
namespace {

using Face = GoToText::Face;
using Weight = GoToText::Weight;
using Colour = GoToText::Colour;

std::string lower(std::string_view text) {
  std::string out(text);
  // The lambda takes an unsigned char because `std::tolower` is undefined for negative values
  // other than EOF, which a plain char can hold.
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return out;
}

// Text wants a top-left origin; these views keep AppKit's.
template <typename Draw>
void drawFlipped(cairo_t* cr, const platform::View& view, Draw draw) {
  const platform::Rect b = view.bounds();
  cairo_save(cr);
  // Together with the scale this sends y to 2 * origin.y + height - y, so the bounds land on
  // themselves and `draw` can use them unchanged. With origin 0 and height 24, y = 0 goes to 24
  // and 24 to 0.
  cairo_translate(cr, 0, b.origin.y * 2 + b.size.height);
  cairo_scale(cr, 1, -1);
  draw(b);
  cairo_restore(cr);
}

}  // namespace

void GoToPressable::mouseUp(const platform::MouseEvent& event) {
  const platform::Point point = convertPointFrom(event.locationInWindow, nullptr);
  const platform::Rect b = bounds();
  // The left and bottom edges count as inside, the right and top ones do not: a view 60 wide with
  // origin 0 takes x = 0 but not x = 60.
  const bool inside = point.x >= b.origin.x && point.x < b.origin.x + b.size.width && point.y >= b.origin.y &&
                      point.y < b.origin.y + b.size.height;
  if (inside && onPress) onPress();
}

bool GoToPressable::accessibilityPerformPress() {
  if (onPress) onPress();
  return true;
}

GoToScopeTab::GoToScopeTab(GoToScope scope) : scope_(scope) {
  const std::string title(goToScopeTitle(scope));
  if (const std::optional<char> prefix = goToScopePrefix(scope)) {
    accessibilityLabel_ = title + ", prefix " + *prefix;
    toolTip_ = std::string("Type ") + *prefix + " first to search " + lower(title);
  } else {
    accessibilityLabel_ = title;
    toolTip_ = "Search everything";
  }
  retitle();
}

// Rebuilds the label from nothing, as both weight and colour depend on the selection. A scope with
// a prefix has two runs, the prefix and then the title; `all` has the title alone.
void GoToScopeTab::retitle() {
  const Colour colour = selected_ ? Colour::label : Colour::secondary;
  label_ = {};
  if (const std::optional<char> prefix = goToScopePrefix(scope_)) {
    label_.append(std::string(1, *prefix) + " ", {Face::monospaced, 12, Weight::bold}, colour);
  }
  label_.append(std::string(goToScopeTitle(scope_)),
                {Face::system, 12, selected_ ? Weight::semibold : Weight::regular}, colour);
}

void GoToScopeTab::setSelected(bool selected) {
  selected_ = selected;
  retitle();
  setNeedsDisplay();
}

// Selection wins over hover, so a selected tab under the pointer shows just its underline. The
// underline is inset by 9 at each side like the label: a tab 80 wide gets one 62 wide starting at
// x = 9. It sits at the bottom because the shape is painted outside `drawFlipped`.
std::optional<GoToScopeTab::Shape> GoToScopeTab::drawing() const {
  const platform::Rect b = bounds();
  if (selected_) return Shape{{{9, 0}, {b.size.width - 18, 2}}, 1, Colour::accent, 1};
  if (hovered_) return Shape{b, 6, Colour::label, WorkspaceCard::hoverAlpha};
  return std::nullopt;
}

void GoToScopeTab::draw(const platform::Rect&) {
  cairo_t* cr = platform::GraphicsContext::current();
  if (cr == nullptr) return;
  const bool dark = goToIsDark(*this);
  if (const std::optional<Shape> shape = drawing()) {
    goToFillRounded(cr, shape->rect, shape->radius, shape->colour, shape->alpha, dark);
  }
  drawFlipped(cr, *this, [&](platform::Rect b) {
    goToDrawText(cr, label_, {{kLabelInset, 0}, {b.size.width - 2 * kLabelInset, b.size.height}}, dark);
  });
}

void GoToScopeTab::mouseEntered(const platform::MouseEvent&) {
  hovered_ = true;
  setNeedsDisplay();
}

void GoToScopeTab::mouseExited(const platform::MouseEvent&) {
  hovered_ = false;
  setNeedsDisplay();
}

void GoToScopeBar::setScopes(std::vector<GoToScope> scopes) {
  // The old tabs must leave the view tree too; clearing `tabs_` alone would leave them as subviews
  // beside the new ones.
  for (const auto& tab : tabs_) tab->removeFromSuperview();
  tabs_.clear();
  scopes_ = std::move(scopes);
  for (GoToScope scope : scopes_) {
    auto tab = std::make_shared<GoToScopeTab>(scope);
    // The bar owns the tab and the tab owns this closure, so a strong pointer to the bar would
    // keep both alive for good. `shared_from_this` needs the bar to be held by a shared_ptr
    // already.
    tab->onPress = [weak = std::weak_ptr<View>(shared_from_this()), scope] {
      auto bar = std::static_pointer_cast<GoToScopeBar>(weak.lock());
      if (bar && bar->onSelect) bar->onSelect(scope);
    };
    addSubview(tab);
    tabs_.push_back(tab);
  }
  setNeedsLayout();
  // New tabs start unselected, while `selected_` outlives the change of scopes. If it names a
  // scope that has no tab, none is highlighted.
  for (const auto& tab : tabs_) tab->setSelected(tab->scope() == selected_);
}

void GoToScopeBar::setSelected(GoToScope scope) {
  selected_ = scope;
  for (const auto& tab : tabs_) tab->setSelected(tab->scope() == scope);
  // A selected title is semibold and wider: each tab is measured again.
  setNeedsLayout();
}

void GoToScopeBar::layout() {
  double x = 0;
  for (const auto& tab : tabs_) {
    // A label 40 wide makes a tab 58 wide, and the next tab starts at x = 62.
    const double width = goToMeasure(tab->label()).width + 2 * GoToScopeTab::kLabelInset;
    tab->setFrame({{x, 0}, {width, bounds().size.height}});
    x += width + kSpacing;
  }
}

// The pointer belongs to the bar's list, so it must not be kept across `setScopes`, which drops
// the tabs. It is null for a scope without a tab.
GoToScopeTab* GoToScopeBar::tab(GoToScope scope) const {
  for (const auto& tab : tabs_) {
    if (tab->scope() == scope) return tab.get();
  }
  return nullptr;
}

void GoToScopeToken::show(GoToScope shown) {
  scope = shown;
  // For `all` the token is hidden, yet its texts are still set below and so match `scope`.
  setHidden(shown == GoToScope::all);
  label_ = {};
  if (const std::optional<char> prefix = goToScopePrefix(shown)) {
    label_.append(std::string(1, *prefix) + " ", {Face::monospaced, 14, Weight::bold}, Colour::label);
  }
  label_.append(std::string(goToScopeTitle(shown)), {Face::system, 14, Weight::semibold}, Colour::label);
  accessibilityLabel_ = "Searching " + lower(goToScopeTitle(shown));
}

void GoToScopeToken::draw(const platform::Rect&) {
  cairo_t* cr = platform::GraphicsContext::current();
  if (cr == nullptr) return;
  const bool dark = goToIsDark(*this);
  goToFillRounded(cr, bounds(), kCornerRadius, GoToText::Colour::label, WorkspaceCard::selectionFillAlpha,
                  dark);
  drawFlipped(cr, *this, [&](platform::Rect b) {
    goToDrawText(cr, label_, {{kLabelInset, 0}, {b.size.width - 2 * kLabelInset, b.size.height}}, dark);
  });
}
}  // namespace orvane
