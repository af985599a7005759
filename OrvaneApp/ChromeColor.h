// Colour arithmetic behind the window chrome: colours written as #rrggbb,
// sRGB decoding and the light-or-dark test of a theme's background.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace orvane {

struct ChromeColor {
  // sRGB-encoded components, nominally 0 to 1.
  struct RGB {
    double red = 0;
    double green = 0;
    double blue = 0;
    friend bool operator==(const RGB&, const RGB&) = default;
  };

  static constexpr double tint = 0.2;

  // Exactly "#" and six hexadecimal digits, either case.
  static std::optional<RGB> rgb(std::string_view hex);
  static std::string hex(RGB color);
  static double linear(double component);
  static bool isLight(RGB color);
};

}  // namespace orvane
