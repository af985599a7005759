// The plain controls inside the sidebar's cells: a borderless button with
// a title or a symbol image and its accessibility texts, and an image view
// for pane icons. Both keep what they show as values that tests read, and
// draw their image from them.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "OrvaneApp/ui/PaneIcon.h"
#include "OrvaneApp/ui/SidebarColor.h"
#include "OrvaneApp/ui/SidebarLabel.h"
#include "platform/appkit/View.h"

namespace orvane {

class SidebarButton : public platform::View {
 public:
  using View::View;
  bool isFlipped() const override { return true; }

  std::string title;
  PaneIcon::Image image;
  std::optional<SidebarColor> contentTint;
  std::optional<SidebarFont> font;
  bool bordered = false;
  bool inlineBezel = false;
  bool refusesFirstResponder = true;
  SidebarLabel::Alignment alignment = SidebarLabel::Alignment::center;
  std::optional<std::string> toolTip;
  std::optional<std::string> accessibilityLabel;
  std::optional<std::string> accessibilityValue;
  std::optional<std::string> accessibilityHelp;
  std::function<void()> action;
  platform::AccessibilityProperties accessibilityProperties() const override {
    return {.role = platform::AccessibilityRole::button,
            .label = accessibilityLabel.value_or(title),
            .help = accessibilityHelp.value_or(""),
            .value = accessibilityValue.value_or(""),
            .pressable = action != nullptr};
  }
  bool performAccessibilityPress() override {
    if (!action) return false;
    action();
    return true;
  }
  std::string toolTipAt(platform::Point) const override { return toolTip.value_or(""); }

  bool acceptsFirstResponder() const override { return !refusesFirstResponder; }
  // Sends the action, as a finished click does.
  void performClick() {
    if (action) action();
  }
  // A press stays with the button, which sends its action on release.
  void mouseDown(const platform::MouseEvent&) override {}
  void mouseUp(const platform::MouseEvent& event) override;

  // The fold chevrons of sidebar rows, one image object for each state.
  static const PaneIcon::Image& disclosureChevron(bool collapsed);
  // A system symbol at a point size, medium weight.
  static PaneIcon::Image symbol(const std::string& name, double pointSize);
  // The image, a symbol at its own size, centred in the button; else the
  // title on one line, in the font and tint, centred vertically.
  void draw(const platform::Rect& dirtyRect) override;
};

// Draws an image into the box: a symbol as a silhouette in the tint (the
// label colour without one), any other image in its own colours unless
// tinted.
void sidebarDrawImage(cairo_t* cr, const PaneImage& image, const platform::Rect& box,
                      const std::optional<SidebarColor>& tint, bool dark, double alpha = 1);
// The square of a symbol's point size centred in the rectangle.
platform::Rect sidebarSymbolBox(const PaneImage& image, const platform::Rect& in);

class SidebarImageView : public platform::View {
 public:
  enum class Scaling { none, proportionallyUpOrDown };
  using View::View;
  bool isFlipped() const override { return true; }

  PaneIcon::Image image;
  Scaling scaling = Scaling::proportionallyUpOrDown;
  bool centred = true;
  std::optional<SidebarColor> contentTint;
  // Screen readers find the picture as an image, unless it is hidden from
  // them.
  bool isAccessibilityElement = true;
  platform::AccessibilityProperties accessibilityProperties() const override {
    if (!isAccessibilityElement || !image) return {};
    return {.role = platform::AccessibilityRole::image};
  }
  void draw(const platform::Rect& dirtyRect) override;
};

}  // namespace orvane
