// Makes text from programs and callers safe to show: strips invisible
// control and format characters, folds text into one bounded line, renders
// commands so every character can be seen, and prints numbers without a
// needless fraction. Pure functions; invalid UTF-8 is read with U+FFFD.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace orvane {

// A decimal number as the platform's number reader takes it: an optional
// sign, digits with a fraction and exponent, or inf and nan; a number too
// large reads as infinite. No surrounding blanks.
std::optional<double> parseDouble(std::string_view text);

struct DisplayText {
  // Drops Cc, Cf, U+2028 and U+2029.
  static std::string sanitized(std::string_view text);
  // One line: white space to blanks, runs collapsed, at most `limit`
  // user-perceived characters (the last one an ellipsis when cut).
  static std::string line(std::string_view text, int64_t limit);
  static bool hasControls(std::string_view text);
  static std::string commandPreview(std::string_view text);
  static std::string number(double value);
  // The text with every invalid UTF-8 sequence replaced by U+FFFD.
  static std::string repairedUtf8(std::string_view text);
};

}  // namespace orvane
