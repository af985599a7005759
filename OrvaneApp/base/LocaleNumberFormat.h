// Numbers for the user in a locale's own form (its decimal mark and digit
// grouping), through ICU; none of it goes into a file or a protocol.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace orvane {

struct LocaleNumberFormat {
  int minimumFractionDigits = 0;
  int maximumFractionDigits = 0;
  bool grouping = true;
  // A fraction shown as a percentage in the locale's own form ("85 %").
  bool percent = false;

  // `locale` is an ICU locale name ("en_US"); empty means the user's
  // current one. None when ICU cannot format.
  std::optional<std::string> format(double value, std::string_view locale = {}) const;
  // The same for a number written in decimal ("-12.5"), exactly as written.
  std::optional<std::string> formatDecimal(std::string_view decimal, std::string_view locale = {}) const;
  // The locale's decimal mark; none when ICU has no symbols for it.
  static std::optional<std::string> decimalSeparator(std::string_view locale = {});
};

}  // namespace orvane
