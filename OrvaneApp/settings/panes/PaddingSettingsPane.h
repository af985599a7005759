// The window padding pane's logic: the four sides read from
// "window-padding-x" (left, right) and "window-padding-y" (top, bottom),
// one "All sides" row while the sides are equal and "Equal padding" is on,
// else one row per side, and what each slider or the switch writes back
// through the settings model. The one piece of view state is whether the
// user turned "Equal padding" off.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "OrvaneApp/settings/model/AutomaticSettings.h"

namespace orvane {

class SettingsModel;

class PaddingSettingsPane {
 public:
  using Sides = std::array<double, 4>;  // left, right, top, bottom

  static constexpr std::string_view title = "Equal padding";
  static constexpr std::string_view caption = "Use the same spacing on all four sides.";
  static constexpr std::string_view switchHelp = "When enabled, all sides use the current left padding.";

  struct Row {
    std::string label;
    std::optional<int> side;  // none: all four
    double value = 0;
    double maximum = 64;  // the slider runs from 0 in steps of 1
    std::string accessibilityLabel;
  };

  explicit PaddingSettingsPane(SettingsModel& model) : model_(model) {}

  static Sides sides(const SettingValues& values);
  static bool equal(const Sides& sides);
  // "%.0f": no fraction digits, rounded.
  static std::string whole(double value);
  // A whole value as `whole`, any other in its shortest exact form.
  static std::string sideText(double value);
  // 0 to 2 fraction digits in the locale (empty: the user's), then " pt".
  static std::string valueText(double value, std::string_view locale = {});

  bool separateSides() const { return separateSides_; }
  bool equalPadding() const;
  std::vector<Row> rows() const;

  void setEqualPadding(bool on);
  // A slider moved to `value` (a whole number).
  void slide(std::optional<int> side, double value);

 private:
  SettingsModel& model_;
  bool separateSides_ = false;
};

}  // namespace orvane
