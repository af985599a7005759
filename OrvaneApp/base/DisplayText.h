// Makes text from programs and callers safe to show: strips invisible
// control and format characters, folds text into one bounded line, renders
// commands so every character can be seen, and prints numbers without a
// needless fraction. Pure functions; invalid UTF-8 is read with U+FFFD.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvane {

// A decimal number as the platform's number reader takes it: an optional
// sign, digits with a fraction and exponent, or inf and nan; a number too
// large reads as infinite. No surrounding blanks.
std::optional<double> parseDouble(std::string_view text);

// The pieces of a text between any of the separator characters, empty
// pieces kept (a text ending in a separator ends with an empty piece).
std::vector<std::string_view> splitText(std::string_view text, std::string_view separators);
std::string joinTexts(const std::vector<std::string>& parts, std::string_view separator);
// Blanks and tabs trimmed from both ends.
std::string_view trimBlanks(std::string_view text);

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
  // A character that may not stand in a link or a path a program names:
  // controls, bidirectional and invisible formatting marks.
  static bool isUnsafeCharacter(char32_t scalar);
};

}  // namespace orvane
