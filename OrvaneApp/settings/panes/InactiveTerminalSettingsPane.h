// The inactive-terminals pane's logic: one dimming slider, 0 to 100 in
// whole steps, over the settings model's inactive-dimming host setting.
#pragma once

#include <string_view>

#include "OrvaneApp/settings/panes/SettingsSlider.h"

namespace orvane {

class SettingsModel;

class InactiveTerminalSettingsPane {
 public:
  static constexpr std::string_view title = "Inactive terminals";
  static constexpr std::string_view explanation = "Dim other terminals in each window. 0% disables dimming.";

  explicit InactiveTerminalSettingsPane(SettingsModel& model) : model_(model) {}

  SettingsSlider slider() const;
  void slide(double position);

 private:
  SettingsModel& model_;
};

}  // namespace orvane
