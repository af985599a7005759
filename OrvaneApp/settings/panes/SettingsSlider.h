// A whole-number slider of the settings panes: its row as shown (title,
// value with its unit, range, step, accessibility label, and why it is
// unavailable where the desktop lacks what it needs) and the rounding of a
// slider position to the whole number it stores.
#pragma once

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace orvane {

struct SettingsSlider {
  std::string title;
  int64_t value = 0;
  int64_t minimum = 0;
  int64_t maximum = 100;
  double step = 1;
  std::string unit;  // written straight after the number: " pt", "%"
  std::string accessibilityLabel;
  // Why sliding does nothing on this desktop; none where it works. The
  // stored value stays as it is either way.
  std::optional<std::string> unavailable;

  std::string valueText() const { return std::to_string(value) + unit; }
  // The nearest whole number, halves away from zero.
  static int64_t rounded(double position) { return static_cast<int64_t>(std::llround(position)); }
  friend bool operator==(const SettingsSlider&, const SettingsSlider&) = default;
};

}  // namespace orvane
