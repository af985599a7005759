/*
 * Parses and writes hex colours, converts between sRGB and OKLab, and derives chrome and separator
 * colours from a theme. matching and line both go through tinted, which takes lightness from a
 * fixed grey and hue from another colour, then converts back to sRGB. srgb undoes oklab apart from
 * rounding and clipping, so a result without hue comes back as the grey itself.
 */
#include "OrvaneApp/base/ChromeColor.h"

#include <algorithm>
#include <cmath>

namespace orvane {

std::optional<ChromeColor::RGB> ChromeColor::rgb(std::string_view hex) {
  if (hex.size() != 7 || hex.front() != '#') return std::nullopt;
  uint32_t v = 0;
  for (char c : hex.substr(1)) {
    // Anything that is not a hex digit becomes -1 and refuses the text, so a sign as in "#+12345"
    // does not slip through.
    int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
    if (digit < 0) return std::nullopt;
    v = v * 16 + static_cast<uint32_t>(digit);
  }
  // For "#1f6feb" the shifts and masks give 31, 111 and 235.
  return RGB{((v >> 16) & 255) / 255.0, ((v >> 8) & 255) / 255.0, (v & 255) / 255.0};
}

std::string ChromeColor::hex(RGB color) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out = "#";
  for (double c : {color.red, color.green, color.blue}) {
    // NaN fails `c < 1` and so becomes 255.
    int n = c < 1 ? static_cast<int>(std::round(std::max(c, 0.0) * 255)) : 255;
    // n lies in 0 to 255, so both halves index within the 16 digits. A component of 0.5 gives
    // round(127.5) = 128, written "80".
    out.push_back(kDigits[n >> 4]);
    out.push_back(kDigits[n & 15]);
  }
  return out;
}

double ChromeColor::linear(double x) { return x <= 0.04045 ? x / 12.92 : std::pow((x + 0.055) / 1.055, 2.4); }

bool ChromeColor::isLight(RGB color) { return 0.299 * color.red + 0.587 * color.green + 0.114 * color.blue > 0.5; }

ChromeColor::Lab ChromeColor::oklab(RGB color) {
  double r = linear(color.red), g = linear(color.green), b = linear(color.blue);
  double l = std::cbrt(0.4122214708 * r + 0.5363325363 * g + 0.0514459929 * b);
  double m = std::cbrt(0.2119034982 * r + 0.6806995451 * g + 0.1073969566 * b);
  double s = std::cbrt(0.0883024619 * r + 0.2817188376 * g + 0.6299787005 * b);
  return {0.2104542553 * l + 0.7936177850 * m - 0.0040720468 * s,
          1.9779984951 * l - 2.4285922050 * m + 0.4505937099 * s,
          0.0259040371 * l + 0.7827717662 * m - 0.8086757660 * s};
}

ChromeColor::RGB ChromeColor::srgb(double L, double a, double b) {
  double l = L + 0.3963377774 * a + 0.2158037573 * b;
  double m = L - 0.1055613458 * a - 0.0638541728 * b;
  double s = L - 0.0894841775 * a - 1.2914855480 * b;
  l = l * l * l;
  m = m * m * m;
  s = s * s * s;
  auto encode = [](double x) {
    // A fixed lightness with a strong hue can fall outside sRGB; each channel is then clipped on
    // its own.
    x = std::max(std::min(x, 1.0), 0.0);
    return x <= 0.0031308 ? 12.92 * x : 1.055 * std::pow(x, 1 / 2.4) - 0.055;
  };
  return {encode(4.0767416621 * l - 3.3077115913 * m + 0.2309699292 * s),
          encode(-1.2684380046 * l + 2.6097574011 * m - 0.3413193965 * s),
          encode(-0.0041960863 * l - 0.7034186147 * m + 1.7076147010 * s)};
}

namespace {

ChromeColor::RGB tinted(ChromeColor::RGB background, ChromeColor::RGB foreground, double t,
                        const std::optional<ChromeColor::RGB>& source, double lightGrey, double darkGrey) {
  bool light = ChromeColor::isLight(background);
  // Without a source, a light theme lends its foreground's hue and a dark theme its background's.
  ChromeColor::RGB hue = source.value_or(light ? foreground : background);
  double grey = light ? lightGrey : darkGrey;
  // The grey is an sRGB component, so it is converted first to get a lightness on the scale srgb()
  // takes.
  double l = ChromeColor::oklab({grey, grey, grey}).l;
  auto lab = ChromeColor::oklab(hue);
  return ChromeColor::srgb(l, t * lab.a, t * lab.b);
}

}  // namespace

ChromeColor::RGB ChromeColor::matching(RGB background, RGB foreground, double t, const std::optional<RGB>& source) {
  // NaN fails `t < 1` and so counts as 1.
  t = t < 1 ? std::max(t, 0.0) : 1.0;
  return tinted(background, foreground, t, source, systemLight, systemDark);
}

ChromeColor::RGB ChromeColor::line(RGB background, RGB foreground, const std::optional<RGB>& source) {
  // A tint of 1 keeps the hue's a and b at full strength.
  return tinted(background, foreground, 1, source, lineLight, lineDark);
}

}  // namespace orvane
