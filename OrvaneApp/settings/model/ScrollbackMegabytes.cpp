/*
 * Converts a scrollback size between the megabytes a user types in a locale's format and the whole
 * bytes a setting holds. bytes decodes the text to code points, trims it, splits it at the
 * locale's decimal separator and joins the digits again as a string, so no floating-point rounding
 * takes part. display goes back by moving the decimal point six places, and uses floating point
 * only for values that are not whole numbers.
 */
#include "OrvaneApp/settings/model/ScrollbackMegabytes.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <cmath>
#include <optional>
#include <vector>

#include "OrvaneApp/base/DisplayText.h"
#include "OrvaneApp/base/LocaleNumberFormat.h"

namespace orvane {
namespace {

constexpr size_t kMaximumFractionDigits = 6;
// Kept as text because bytes compares digit strings and does not convert them to a number.
constexpr std::string_view kMaximumWhole = "1000000";

std::vector<UChar32> codePoints(std::string_view text) {
  std::vector<UChar32> out;
  int32_t i = 0;
  const auto length = static_cast<int32_t>(text.size());
  while (i < length) {
    UChar32 c = 0;
    U8_NEXT(text.data(), i, length, c);
    out.push_back(c);  // invalid bytes come as a negative value, never a digit
  }
  return out;
}

// The check for negative values keeps the markers for invalid bytes away from the ICU lookup.
bool isSpace(UChar32 c) { return c >= 0 && (u_isUWhiteSpace(c) || c == 0x85); }

std::vector<UChar32> trimmed(std::vector<UChar32> text) {
  size_t first = 0;
  while (first < text.size() && isSpace(text[first])) ++first;
  size_t last = text.size();
  while (last > first && isSpace(text[last - 1])) --last;
  return {text.begin() + static_cast<std::ptrdiff_t>(first),
          text.begin() + static_cast<std::ptrdiff_t>(last)};
}

// Returns at least one part, and empty parts are kept: "5." gives "5" and an empty one. An empty
// separator matches nowhere, so the text stays whole.
std::vector<std::vector<UChar32>> split(const std::vector<UChar32>& text,
                                        const std::vector<UChar32>& separator) {
  std::vector<std::vector<UChar32>> parts(1);
  for (size_t i = 0; i < text.size();) {
    if (!separator.empty() && text.size() - i >= separator.size() &&
        std::equal(separator.begin(), separator.end(), text.begin() + static_cast<std::ptrdiff_t>(i))) {
      parts.emplace_back();
      i += separator.size();
      continue;
    }
    parts.back().push_back(text[i++]);
  }
  return parts;
}

// ASCII digits, or none when a character's numeric value is not a whole
// number from 0 to 9 (any script's digits count, and so does a Roman five).
std::optional<std::string> asciiDigits(const std::vector<UChar32>& part) {
  std::string out;
  for (UChar32 c : part) {
    if (c < 0) return std::nullopt;
    const double value = u_getNumericValue(c);
    // The comparison with floor refuses fractions such as the single character for one half.
    if (value == U_NO_NUMERIC_VALUE || value < 0 || value > 9 || value != std::floor(value)) return std::nullopt;
    out.push_back(static_cast<char>('0' + static_cast<int>(value)));
  }
  return out;
}

// A string of zeros, or an empty one, becomes "0".
std::string withoutLeadingZeros(std::string digits) {
  const size_t first = digits.find_first_not_of('0');
  return first == std::string::npos ? "0" : digits.substr(first);
}

// "-1500000" as "-1.500000"; none unless the text is a signed whole number.
std::optional<std::string> wholeBytesAsMegabytes(std::string_view bytes) {
  std::string sign;
  if (!bytes.empty() && (bytes.front() == '-' || bytes.front() == '+')) {
    if (bytes.front() == '-') sign = "-";
    bytes.remove_prefix(1);
  }
  // A sign with no digits after it ends here too.
  if (bytes.empty() || bytes.find_first_not_of("0123456789") != std::string_view::npos) return std::nullopt;
  // Pads to at least seven digits so that one always stands before the point: "5" becomes
  // "0000005" and then "0.000005".
  std::string digits(bytes.size() <= kMaximumFractionDigits ? kMaximumFractionDigits + 1 - bytes.size() : 0, '0');
  digits += bytes;
  const size_t point = digits.size() - kMaximumFractionDigits;
  return sign + digits.substr(0, point) + "." + digits.substr(point);
}

}  // namespace

std::string_view ScrollbackMegabytes::message(Failure failure) {
  switch (failure) {
    case Failure::invalid:
      return "Enter a number from 0 to 1,000,000 MB.";
    case Failure::precision:
      return "Use whole bytes (up to six decimal places in MB).";
  }
  return {};
}

std::expected<std::string, ScrollbackMegabytes::Failure> ScrollbackMegabytes::bytes(std::string_view text,
                                                                                    std::string_view locale) {
  const std::vector<UChar32> input = trimmed(codePoints(text));
  const std::string separator = LocaleNumberFormat::decimalSeparator(locale).value_or(".");
  const auto parts = split(input, codePoints(separator));
  // Checked before the digits themselves, so seven characters after the separator report precision
  // even when they are not digits.
  if (parts.size() == 2 && parts[1].size() > kMaximumFractionDigits)
    return std::unexpected(Failure::precision);
  if (input.empty() || parts.size() > 2) return std::unexpected(Failure::invalid);
  std::vector<std::string> digits;
  for (const auto& part : parts) {
    // An empty part is refused, so both ".5" and "5." are invalid. Grouping marks are too, having
    // no numeric value.
    auto ascii = part.empty() ? std::nullopt : asciiDigits(part);
    if (!ascii) return std::unexpected(Failure::invalid);
    digits.push_back(std::move(*ascii));
  }
  // Without leading zeros a longer string is a larger number, which the length comparison below
  // depends on.
  const std::string whole = withoutLeadingZeros(digits[0]);
  std::string fraction = digits.size() == 2 ? digits[1] : "";
  const bool fractionIsZero = fraction.find_first_not_of('0') == std::string::npos;
  // Strings of equal length compare in numeric order. Exactly 1000000 is allowed, with a fraction
  // of zeros at most, so 1000000.000001 is refused.
  if (whole.size() > kMaximumWhole.size() ||
      (whole.size() == kMaximumWhole.size() && whole > kMaximumWhole) ||
      (whole == kMaximumWhole && !fractionIsZero))
    return std::unexpected(Failure::invalid);
  // Filling up to six digits makes the joined string a byte count: "1.5" becomes "1" and "500000",
  // giving "1500000". For "0.5" the leading zero is then stripped, giving "500000".
  fraction.resize(kMaximumFractionDigits, '0');
  return withoutLeadingZeros(whole + fraction);
}

std::string ScrollbackMegabytes::display(std::string_view bytes, std::string_view locale) {
  const LocaleNumberFormat format{0, static_cast<int>(kMaximumFractionDigits), false};
  // A whole count, as the setting stores it, is divided exactly: its point moves six places.
  if (auto megabytes = wholeBytesAsMegabytes(bytes))
    return format.formatDecimal(*megabytes, locale).value_or(std::string(bytes));
  // Reached only by text that is not a signed whole number.
  const auto value = parseDouble(bytes);
  // Text that is no finite number is shown as it stands, so the user still sees the stored value.
  if (!value || !std::isfinite(*value)) return std::string(bytes);
  return format.format(*value / static_cast<double>(bytesPerMegabyte), locale).value_or(std::string(bytes));
}

}  // namespace orvane
