/*
 * Sorts a background colour into light or dark by its weighted brightness.
 */
#include "OrvaneApp/settings/model/ThemeListResult.h"

namespace orvane {

std::string_view ThemeListResult::appearanceOf(std::string_view background) {
  if (background.starts_with('#')) background.remove_prefix(1);
  if (background.size() != 6 ||
      background.find_first_not_of("0123456789abcdefABCDEF") != std::string_view::npos)
    return "dark";
  auto channel = [&](size_t at) {
    // Setting bit 0x20 lowers a letter's case, so 'F' and 'f' both give 15; "7f" becomes 7 * 16 +
    // 15 = 127.
    auto digit = [](char c) { return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10; };
    return double(digit(background[at]) * 16 + digit(background[at + 1]));
  };
  double luminance = (0.2126 * channel(0) + 0.7152 * channel(2) + 0.0722 * channel(4)) / 255;
  return luminance > 0.5 ? "light" : "dark";
}

}  // namespace orvane
