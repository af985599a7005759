// A number field of the settings panes: the number shown with at most one
// fraction digit in the user's locale, and typed text read back with the
// locale's decimal mark (a "." is taken too).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace orvane {

struct LocaleNumberField {
  static std::string text(double value);
  // None for text that is no number.
  static std::optional<double> number(std::string_view text);
};

}  // namespace orvane
