/*
 * Formats a number by a locale's rules through ICU and returns it as UTF-8, or nothing when any
 * ICU step fails.
 */
#include "OrvaneApp/LocaleNumberFormat.h"

#include <unicode/unum.h>
#include <unicode/ustring.h>

#include <array>
#include <memory>

namespace orvane {

std::optional<std::string> LocaleNumberFormat::format(double value, std::string_view locale) const {
  UErrorCode status = U_ZERO_ERROR;
  // ICU needs a terminated string, which a view does not promise; an empty name passes null, which
  // selects the default locale.
  const std::string name(locale);
  std::unique_ptr<UNumberFormat, decltype(&unum_close)> formatter(
      unum_open(UNUM_DECIMAL, nullptr, 0, name.empty() ? nullptr : name.c_str(), nullptr, &status),
      &unum_close);
  if (U_FAILURE(status) || !formatter) return std::nullopt;
  unum_setAttribute(formatter.get(), UNUM_MIN_FRACTION_DIGITS, minimumFractionDigits);
  unum_setAttribute(formatter.get(), UNUM_MAX_FRACTION_DIGITS, maximumFractionDigits);
  unum_setAttribute(formatter.get(), UNUM_GROUPING_USED, grouping ? 1 : 0);
  std::array<UChar, 128> utf16{};
  const int32_t length =
      unum_formatDouble(formatter.get(), value, utf16.data(), int32_t(utf16.size()), nullptr, &status);
  if (U_FAILURE(status) || length < 0) return std::nullopt;
  // A UTF-16 unit takes at most 3 bytes in UTF-8, so 128 units need no more than 384 of these 512.
  std::array<char, 512> utf8{};
  int32_t written = 0;
  u_strToUTF8(utf8.data(), int32_t(utf8.size()), &written, utf16.data(), length, &status);
  if (U_FAILURE(status)) return std::nullopt;
  return std::string(utf8.data(), size_t(written));
}

}  // namespace orvane
