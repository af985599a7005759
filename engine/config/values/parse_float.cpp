/*
 * Reads a sign, then tries the words, then hands the digits to std::from_chars. Text with
 * underscores first goes through a stack buffer that receives it without them; other text is
 * parsed in place. The sign is held apart and multiplied in at the end.
 */
#include "engine/config/values/parse_float.h"

#include <charconv>
#include <cstddef>
#include <limits>

namespace plinket::config {

namespace {

bool equal_ignoring_case(std::string_view text, std::string_view lower) {
  if (text.size() != lower.size()) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != lower[i]) return false;
  }
  return true;
}

bool is_digit(char c, bool hex) {
  if (c >= '0' && c <= '9') return true;
  return hex && ((c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'));
}

// Longer texts with underscores are not numbers anyone writes.
constexpr size_t kScratchSize = 512;

// Drops the underscores that stand between two digits; any other
// underscore makes the text no number.
bool strip_underscores(std::string_view text, bool hex, char* out, size_t& length) {
  length = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '_') {
      // Both ends are tested first, so the reads at i - 1 and i + 1 stay inside the text.
      // "1_000.5" passes, "1_.5" fails because "." is no digit.
      if (i == 0 || i + 1 == text.size() || !is_digit(text[i - 1], hex) || !is_digit(text[i + 1], hex)) {
        return false;
      }
      continue;
    }
    // Counts kept characters only, so underscores take no room.
    if (length == kScratchSize) return false;
    out[length++] = c;
  }
  return true;
}

}  // namespace

template <typename T>
Result<T> parse_float(std::string_view text) {
  bool negative = !text.empty() && text.front() == '-';
  if (!text.empty() && (text.front() == '+' || negative)) text.remove_prefix(1);
  T sign = negative ? T{-1} : T{1};
  if (equal_ignoring_case(text, "inf") || equal_ignoring_case(text, "infinity")) {
    return sign * std::numeric_limits<T>::infinity();
  }
  if (equal_ignoring_case(text, "nan")) return sign * std::numeric_limits<T>::quiet_NaN();
  // "0x" alone is not taken as hexadecimal; from_chars then reads "0" and stops at the "x", which
  // is refused below.
  bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
  // from_chars takes hexadecimal digits without their prefix.
  if (hex) text.remove_prefix(2);
  // from_chars would read its own words and signs here.
  if (text.empty() || !(is_digit(text.front(), hex) || text.front() == '.')) return fail(Error::InvalidCharacter);
  char scratch[kScratchSize];
  const char* begin = text.data();
  size_t length = text.size();
  if (text.find('_') != std::string_view::npos) {
    if (!strip_underscores(text, hex, scratch, length)) return fail(Error::InvalidCharacter);
    begin = scratch;
  }
  T value{};
  auto format = hex ? std::chars_format::hex : std::chars_format::general;
  auto [end, error] = std::from_chars(begin, begin + length, value, format);
  // Comes before the range check: from_chars also moves `end` past a number out of range, so
  // "1e999x" is InvalidCharacter and "1e999" is Overflow.
  if (end != begin + length) return fail(Error::InvalidCharacter);
  if (error == std::errc::result_out_of_range) return fail(Error::Overflow);
  if (error != std::errc()) return fail(Error::InvalidCharacter);
  // Multiplying keeps the sign of zero: "-0" gives negative zero.
  return sign * value;
}

template Result<float> parse_float<float>(std::string_view);
template Result<double> parse_float<double>(std::string_view);

}  // namespace plinket::config
