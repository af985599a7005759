// The switcher's scope controls: a row of tabs under the search field,
// one per scope, and the token inside the search field that names the
// active scope. They only show what the switcher sets and report presses.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "OrvaneApp/goto/GoToScope.h"
#include "OrvaneApp/ui/GoToText.h"
#include "platform/appkit/View.h"

namespace orvane {

// A press that counts: released over the view that was pressed.
class GoToPressable : public platform::View {
 public:
  std::function<void()> onPress;
  void mouseDown(const platform::MouseEvent&) override {}
  void mouseUp(const platform::MouseEvent& event) override;
  // The accessibility press: always succeeds.
  bool accessibilityPerformPress();
  bool performAccessibilityPress() override { return accessibilityPerformPress(); }
  bool acceptsFirstMouse() const { return true; }
};

class GoToScopeTab : public GoToPressable {
 public:
  // A rounded shape the tab paints: the selection's underline or the
  // hover fill.
  struct Shape {
    platform::Rect rect;
    double radius = 0;
    GoToText::Colour colour = GoToText::Colour::accent;
    double alpha = 1;
    friend bool operator==(const Shape&, const Shape&) = default;
  };

  explicit GoToScopeTab(GoToScope scope);

  GoToScope scope() const { return scope_; }
  bool isSelected() const { return selected_; }
  void setSelected(bool selected);
  bool isHovered() const { return hovered_; }
  const GoToText& label() const { return label_; }
  const std::string& accessibilityLabel() const { return accessibilityLabel_; }
  bool accessibilityValue() const { return selected_; }
  const std::string& toolTip() const { return toolTip_; }
  platform::AccessibilityProperties accessibilityProperties() const override {
    return {.role = platform::AccessibilityRole::radioButton,
            .label = accessibilityLabel_,
            .selected = selected_,
            .checked = selected_,
            .pressable = true};
  }
  std::string toolTipAt(platform::Point) const override { return toolTip_; }
  static constexpr double kLabelInset = 9;

  std::optional<Shape> drawing() const;
  void draw(const platform::Rect& dirtyRect) override;
  // The pointer over the tab, whether the panel is key or not.
  std::vector<platform::TrackingArea> trackingAreas() const override {
    return {{{},
             platform::kTrackingMouseEnteredAndExited | platform::kTrackingActiveAlways |
                 platform::kTrackingInVisibleRect,
             nullptr}};
  }
  void mouseEntered(const platform::MouseEvent&) override;
  void mouseExited(const platform::MouseEvent&) override;

 private:
  void retitle();

  GoToScope scope_;
  bool selected_ = false;
  bool hovered_ = false;
  GoToText label_;
  std::string accessibilityLabel_;
  std::string toolTip_;
};

class GoToScopeBar : public platform::View {
 public:
  static constexpr double height = 24;
  static constexpr double kSpacing = 4;

  std::function<void(GoToScope)> onSelect;

  const std::vector<GoToScope>& scopes() const { return scopes_; }
  void setScopes(std::vector<GoToScope> scopes);
  GoToScope selected() const { return selected_; }
  void setSelected(GoToScope scope);
  const std::vector<std::shared_ptr<GoToScopeTab>>& tabs() const { return tabs_; }
  GoToScopeTab* tab(GoToScope scope) const;
  // Tabs side by side from the leading edge, each as wide as its label
  // in its present weight.
  void layout() override;
  const std::string accessibilityLabel = "Search in";
  platform::AccessibilityProperties accessibilityProperties() const override {
    return {.role = platform::AccessibilityRole::radioGroup, .label = accessibilityLabel};
  }

 private:
  std::vector<GoToScope> scopes_;
  GoToScope selected_ = GoToScope::all;
  std::vector<std::shared_ptr<GoToScopeTab>> tabs_;
};

class GoToScopeToken : public GoToPressable {
 public:
  static constexpr double kHeight = 24;
  static constexpr double kLabelInset = 7;
  static constexpr double kCornerRadius = 6;
  static constexpr const char* kToolTip = "Click, or press Backspace in an empty field, to search everything";

  GoToScopeToken() { setHidden(true); }
  void show(GoToScope scope);
  GoToScope scope = GoToScope::all;
  const GoToText& label() const { return label_; }
  std::string text() const { return label_.plain(); }
  const std::string& accessibilityLabel() const { return accessibilityLabel_; }
  platform::AccessibilityProperties accessibilityProperties() const override {
    return {.role = platform::AccessibilityRole::button, .label = accessibilityLabel_, .pressable = true};
  }
  std::string toolTipAt(platform::Point) const override { return kToolTip; }
  void draw(const platform::Rect& dirtyRect) override;

 private:
  GoToText label_;
  std::string accessibilityLabel_;
};

}  // namespace orvane
