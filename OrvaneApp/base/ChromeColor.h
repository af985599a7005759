// Colour arithmetic behind the window chrome: colours written as #rrggbb,
// sRGB and OKLab conversions, the light-or-dark test of a theme's
// background, and the chrome and separator colours derived from a theme.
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
  static constexpr double systemDark = 0.17;
  static constexpr double systemLight = 0.92;
  static constexpr double lineDark = 0.95;
  static constexpr double lineLight = 0.08;

  // Exactly "#" and six hexadecimal digits, either case.
  static std::optional<RGB> rgb(std::string_view hex);
  static std::string hex(RGB color);
  static double linear(double component);
  static bool isLight(RGB color);
  // A fixed grey's lightness with the hue of the source, or of the theme's
  // own colours, scaled by the tint.
  static RGB matching(RGB background, RGB foreground, double tint, const std::optional<RGB>& source);
  static RGB line(RGB background, RGB foreground, const std::optional<RGB>& source);

  struct Lab {
    double l, a, b;
  };
  static Lab oklab(RGB color);
  static RGB srgb(double l, double a, double b);
};

}  // namespace orvane
