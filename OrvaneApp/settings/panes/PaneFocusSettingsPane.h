// The pane-focus card's logic: the switch of "focus.cycle-window" and its
// caption, which names the current shortcuts of Focus Previous Pane and
// Focus Next Pane when both have one.
#pragma once

#include <string>
#include <string_view>

namespace orvane {

class SettingsModel;
class ShortcutSettings;

class PaneFocusSettingsPane {
 public:
  static constexpr std::string_view id = "focus.cycle-window";
  static constexpr std::string_view title = "Cycle through the window's panes";
  static constexpr std::string_view help =
      "Past a workspace's last pane, Focus Next Pane goes on to the next workspace, and past the window's "
      "last "
      "pane back to its first; Focus Previous Pane goes the other way. Off, both stop at the workspace's "
      "first "
      "and last panes.";

  static std::string caption(const ShortcutSettings& shortcuts);

  PaneFocusSettingsPane(SettingsModel& model, const ShortcutSettings& shortcuts)
      : model_(model), shortcuts_(shortcuts) {}

  bool isOn() const;
  void setOn(bool on);
  std::string caption() const { return caption(shortcuts_); }

 private:
  SettingsModel& model_;
  const ShortcutSettings& shortcuts_;
};

}  // namespace orvane
