// The small cross in a status line that clears the row's entry. It stays
// invisible until the pointer is over its row, it holds the keyboard
// focus, or its owner asks for it always.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "OrvaneApp/ui/PaneIcon.h"
#include "OrvaneApp/ui/SidebarColor.h"
#include "platform/appkit/TrackingArea.h"
#include "platform/appkit/View.h"

namespace orvane {

class SidebarDismissButton : public platform::View {
 public:
  static constexpr std::string_view title = "Dismiss";
  static constexpr std::string_view symbol = "xmark";
  static constexpr double symbolPointSize = 9;

  // Where the pointer is, in window coordinates; none when unknown. The
  // window's own knowledge of it unless a test gives another.
  using PointerLocation = std::function<std::optional<platform::Point>(const platform::Window&)>;

  explicit SidebarDismissButton(PointerLocation pointer = {});
  bool isFlipped() const override { return true; }

  std::function<void()> onDismiss;
  bool alwaysVisible = false;  // takes effect at the next refreshHover()
  // The symbol the owner's action shows, in its tint, with its tool tip.
  PaneIcon::Image image;
  SidebarColor tint = SidebarColor::secondaryLabelColor();
  std::string toolTip{title};
  std::string toolTipAt(platform::Point) const override { return toolTip; }
  // What a screen reader hears; the owner names the row's action.
  std::string accessibilityLabel{title};
  std::string accessibilityHelp;
  std::string accessibilityValue;
  platform::AccessibilityProperties accessibilityProperties() const override {
    return {.role = platform::AccessibilityRole::button,
            .label = accessibilityLabel,
            .help = accessibilityHelp,
            .value = accessibilityValue,
            .pressable = true};
  }
  bool performAccessibilityPress() override {
    dismiss();
    return true;
  }
  double alpha() const { return alphaValue(); }

  // The row whose area counts as hover: the row reports the button's area
  // among its own (hoverArea()).
  void track(const std::shared_ptr<platform::View>& row) { hoverView_ = row; }
  platform::TrackingArea hoverArea() {
    return {{}, platform::kTrackingMouseEnteredAndExited | platform::kTrackingActiveAlways |
                    platform::kTrackingInVisibleRect, this};
  }
  void refreshHover();
  void dismiss() {
    if (onDismiss) onDismiss();
  }

  // The row's hover reaches the button here.
  void mouseEntered() { setAlphaValue(1); }
  void mouseExited() { setAlphaValue(alwaysVisible || isFocused() ? 1 : 0); }
  void mouseEntered(const platform::MouseEvent&) override { mouseEntered(); }
  void mouseExited(const platform::MouseEvent&) override { mouseExited(); }
  bool acceptsFirstResponder() const override { return true; }
  bool becomeFirstResponder() override;
  bool resignFirstResponder() override;
  void mouseUp(const platform::MouseEvent& event) override;
  void draw(const platform::Rect& dirtyRect) override;

 private:
  bool isFocused() const;

  PointerLocation pointer_;
  std::weak_ptr<platform::View> hoverView_;
};

}  // namespace orvane
