/*
 * Turns a settings value into the user's locale form and typed text back into a number.
 */
#include "OrvaneApp/ui/LocaleNumberField.h"

#include <cmath>

#include "OrvaneApp/base/DisplayText.h"
#include "OrvaneApp/base/LocaleNumberFormat.h"
#include "OrvaneApp/base/QueryCodec.h"

namespace orvane {

std::string LocaleNumberField::text(double value) {
  return LocaleNumberFormat{0, 1, false}.format(value).value_or(DisplayText::number(value));
}

std::optional<double> LocaleNumberField::number(std::string_view text) {
  std::string plain = QueryText::trimmed(text);
  // Only the first mark is swapped for a ".", so a comma locale's "2,5" reaches the parser as
  // "2.5".
  const std::string mark = LocaleNumberFormat::decimalSeparator().value_or(".");
  if (mark != ".")
    if (auto at = plain.find(mark); at != std::string::npos) plain.replace(at, mark.size(), ".");
  auto value = parseDouble(plain);
  if (value && !std::isfinite(*value)) return std::nullopt;
  return value;
}

}  // namespace orvane
