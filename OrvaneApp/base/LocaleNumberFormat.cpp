/*
 * Formats numbers through ICU's C interface, which is reached through a function table that may be
 * unavailable. Each public call opens its own formatter, has ICU write UTF-16 into a fixed stack
 * buffer, and passes that to utf8 for the result. One UErrorCode travels through the whole
 * sequence, so a failure at an earlier step still gives an empty result at the end. No formatter
 * is kept between calls.
 */
#include "OrvaneApp/base/LocaleNumberFormat.h"

#include <unicode/unum.h>
#include <unicode/ustring.h>

#include <array>
#include <memory>

#include "platform/foundation/IcuI18nLibrary.h"

namespace orvane {

namespace {

struct CloseFormatter {
  // unique_ptr calls this only for a non-null formatter, which can only have come from a loaded
  // library, so the table needs no null check here.
  void operator()(UNumberFormat* formatter) const { platform::icuI18nLibrary()->numberClose(formatter); }
};
using Formatter = std::unique_ptr<UNumberFormat, CloseFormatter>;

Formatter openFormatter(UNumberFormatStyle style, std::string_view locale, UErrorCode& status) {
  const platform::IcuI18nLibrary* icu = platform::icuI18nLibrary();
  if (icu == nullptr) {
    // A status is set as well as the null result, so callers that test either one see the failure.
    status = U_MISSING_RESOURCE_ERROR;
    return nullptr;
  }
  // A string_view need not end in NUL and ICU wants a C string, hence the copy. An empty name
  // becomes a null pointer, which ICU reads as the default locale.
  const std::string name(locale);
  return Formatter(
      icu->numberOpen(style, nullptr, 0, name.empty() ? nullptr : name.c_str(), nullptr, &status));
}

std::optional<std::string> utf8(const UChar* text, int32_t length, UErrorCode& status) {
  // The status comes first: on overflow ICU returns the length it needed, which can exceed the
  // caller's buffer and must not be read.
  if (U_FAILURE(status) || length < 0) return std::nullopt;
  // A UTF-16 unit takes at most 3 bytes in UTF-8, so the largest caller buffer, 128 units, needs
  // at most 384.
  std::array<char, 512> out{};
  int32_t written = 0;
  u_strToUTF8(out.data(), int32_t(out.size()), &written, text, length, &status);
  if (U_FAILURE(status)) return std::nullopt;
  return std::string(out.data(), size_t(written));
}

Formatter configuredFormatter(const LocaleNumberFormat& format, std::string_view locale, UErrorCode& status) {
  Formatter formatter = openFormatter(format.percent ? UNUM_PERCENT : UNUM_DECIMAL, locale, status);
  // The attribute calls below need a live formatter and a loaded library; this return guarantees
  // both.
  if (U_FAILURE(status) || !formatter) return formatter;
  const auto set = platform::icuI18nLibrary()->numberSetAttribute;
  set(formatter.get(), UNUM_MIN_FRACTION_DIGITS, format.minimumFractionDigits);
  set(formatter.get(), UNUM_MAX_FRACTION_DIGITS, format.maximumFractionDigits);
  set(formatter.get(), UNUM_GROUPING_USED, format.grouping ? 1 : 0);
  return formatter;
}

}  // namespace

std::optional<std::string> LocaleNumberFormat::decimalSeparator(std::string_view locale) {
  UErrorCode status = U_ZERO_ERROR;
  Formatter formatter = openFormatter(UNUM_DECIMAL, locale, status);
  if (U_FAILURE(status) || !formatter) return std::nullopt;
  std::array<UChar, 16> symbol{};
  const int32_t length = platform::icuI18nLibrary()->numberGetSymbol(
      formatter.get(), UNUM_DECIMAL_SEPARATOR_SYMBOL, symbol.data(), int32_t(symbol.size()), &status);
  auto text = utf8(symbol.data(), length, status);
  if (!text || text->empty()) return std::nullopt;
  return text;
}

std::optional<std::string> LocaleNumberFormat::format(double value, std::string_view locale) const {
  UErrorCode status = U_ZERO_ERROR;
  Formatter formatter = configuredFormatter(*this, locale, status);
  if (U_FAILURE(status) || !formatter) return std::nullopt;
  std::array<UChar, 128> utf16{};
  const int32_t length = platform::icuI18nLibrary()->numberFormatDouble(
      formatter.get(), value, utf16.data(), int32_t(utf16.size()), nullptr, &status);
  return utf8(utf16.data(), length, status);
}

std::optional<std::string> LocaleNumberFormat::formatDecimal(std::string_view decimal,
                                                             std::string_view locale) const {
  UErrorCode status = U_ZERO_ERROR;
  Formatter formatter = configuredFormatter(*this, locale, status);
  if (U_FAILURE(status) || !formatter) return std::nullopt;
  std::array<UChar, 128> utf16{};
  // The digits go to ICU as text and never pass through a double, which is what keeps long numbers
  // exact.
  const int32_t length = platform::icuI18nLibrary()->numberFormatDecimal(
      formatter.get(), decimal.data(), int32_t(decimal.size()), utf16.data(), int32_t(utf16.size()), nullptr,
      &status);
  return utf8(utf16.data(), length, status);
}

}  // namespace orvane
