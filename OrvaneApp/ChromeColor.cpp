/*
 * Converts colours between #rrggbb text and components from 0 to 1, decodes sRGB components and
 * weighs brightness, keeping no state.
 */
#include "OrvaneApp/ChromeColor.h"

#include <algorithm>
#include <cmath>

namespace orvane {

std::optional<ChromeColor::RGB> ChromeColor::rgb(std::string_view hex) {
  if (hex.size() != 7 || hex.front() != '#') return std::nullopt;
  uint32_t v = 0;
  for (char c : hex.substr(1)) {
    int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
    if (digit < 0) return std::nullopt;
    // Six digits fill 24 bits with red on top: #ff8000 gives the components 1, 128/255 and 0.
    v = v * 16 + static_cast<uint32_t>(digit);
  }
  return RGB{((v >> 16) & 255) / 255.0, ((v >> 8) & 255) / 255.0, (v & 255) / 255.0};
}

std::string ChromeColor::hex(RGB color) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out = "#";
  for (double c : {color.red, color.green, color.blue}) {
    // NaN fails `c < 1` and so becomes 255.
    int n = c < 1 ? static_cast<int>(std::round(std::max(c, 0.0) * 255)) : 255;
    out.push_back(kDigits[n >> 4]);
    out.push_back(kDigits[n & 15]);
  }
  return out;
}

double ChromeColor::linear(double x) { return x <= 0.04045 ? x / 12.92 : std::pow((x + 0.055) / 1.055, 2.4); }

// The weights apply to the encoded components, without linear(): pure green gives 0.587 and is
// light, pure red 0.299 and is not.
bool ChromeColor::isLight(RGB color) { return 0.299 * color.red + 0.587 * color.green + 0.114 * color.blue > 0.5; }

}  // namespace orvane
