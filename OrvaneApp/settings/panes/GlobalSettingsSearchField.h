// The search field in the settings window's sidebar, bound both ways to
// the window's navigation: typing sets the query and selects its first
// result, the arrow keys move the selected result, Return runs the
// window's activation, and each focus request of the navigation puts the
// keyboard focus into the field once, after the update that saw it. The
// hosted field is the desktop's; this is the logic between it and the
// navigation. Main thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "OrvaneApp/settings/panes/ThemeSearchField.h"

namespace orvane {

class SettingsNavigation;

struct GlobalSettingsSearchField {
  static constexpr std::string_view placeholder = "Search settings";
  static constexpr std::string_view accessibilityLabel = "Search settings";
  static constexpr std::string_view identifier = "global-settings-search";

  // The hosted field: the same native search field the theme pane uses.
  using Control = ThemeSearchField::Control;

  SettingsNavigation* navigation = nullptr;
  std::function<void()> activate;  // Return in the field

  GlobalSettingsSearchField(SettingsNavigation& navigation, std::function<void()> activate)
      : navigation(&navigation), activate(std::move(activate)) {}

  // The field's delegate; made once with the field and kept as long as it.
  class Coordinator;
};

class GlobalSettingsSearchField::Coordinator {
 public:
  explicit Coordinator(GlobalSettingsSearchField parent);
  // The focus task goes to `queue` (the main queue by default).
  Coordinator(GlobalSettingsSearchField parent, platform::DispatchQueue& queue);

  // Makes this the field's delegate: its edits and commands come here.
  void connect(Control& field);
  // Every time the owner updates the field (any change of the navigation).
  void update(const GlobalSettingsSearchField& parent, const std::shared_ptr<Control>& field);
  // Every edit of the field's text, as typed.
  void textDidChange(const std::string& text);
  // A command of the field editor; true when the field consumed it
  // ("moveUp:", "moveDown:", "insertNewline:"), false for the standard
  // behaviour (Tab, Left, Right, Home, End ...).
  bool doCommand(std::string_view selector);

  int64_t lastFocusRequest() const { return field_.lastFocusRequest(); }

 private:
  static ThemeSearchField binding(const GlobalSettingsSearchField& parent);

  GlobalSettingsSearchField parent_;
  ThemeSearchField::Coordinator field_;
};

}  // namespace orvane
