/*
 * Reads a window's appearance from the terminal config and derives the colours of its chrome,
 * divider and lines. fromConfig() loads a default before each read, so a missing key leaves a
 * usable value. The derived colours are computed on demand from the stored background and
 * foreground. Chrome and line colours go through a WindowChromeMaths passed by the caller, and
 * exist only for the "auto" theme.
 */
#include "OrvaneApp/ui/WindowSettings.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "OrvaneApp/base/ChromeColor.h"

namespace orvane {

namespace {

template <typename T>
bool readKey(plinket_config_t config, T& out, const char* key) {
  // Passes just an address and the key's length, so T has to match the type that the config stores
  // under that key.
  return plinket_config_get(config, &out, key, std::strlen(key));
}

std::string readText(plinket_config_t config, const char* key) {
  const char* text = nullptr;
  if (!readKey(config, text, key) || text == nullptr) return {};
  return text;
}

}  // namespace

WindowSettings WindowSettings::fromConfig(plinket_config_t config, std::optional<std::string> theme) {
  WindowSettings settings;
  double opacity = 1.0;
  readKey(config, opacity, "background-opacity");
  // NaN needs its own case: the min and max calls would turn it into 0, fully transparent.
  // Otherwise 1.7 becomes 1 and -0.2 becomes 0.
  settings.opacity = std::isnan(opacity) ? 1.0 : std::max(0.0, std::min(opacity, 1.0));

  std::array<uint8_t, 3> rgb{0, 0, 0};
  readKey(config, rgb, "background");
  settings.background = WindowColor::bytes(rgb[0], rgb[1], rgb[2]);
  // Not reset: a foreground that cannot be read repeats the background.
  readKey(config, rgb, "foreground");
  settings.foreground = WindowColor::bytes(rgb[0], rgb[1], rgb[2]);

  std::array<uint8_t, 256 * 3> palette{};
  if (readKey(config, palette, "palette")) {
    // The palette is packed three bytes a colour, so bytes 9 to 11 are entry 3 and bytes 15 to 17
    // are entry 5. If the read fails, both settings keep their defaults.
    settings.attention = WindowColor::bytes(palette[9], palette[10], palette[11]);
    settings.agentChannel = WindowColor::bytes(palette[15], palette[16], palette[17]);
  }

  plinket_config_color_s divider{};
  if (readKey(config, divider, "split-divider-color"))
    settings.splitDivider = WindowColor::bytes(divider.r, divider.g, divider.b);

  bool shadow = true;
  readKey(config, shadow, "macos-window-shadow");
  settings.shadow = shadow;
  // A missing key reads as empty text, which isn't "none", so decorations stay on.
  settings.decorations = readText(config, "window-decoration") != "none";
  // A theme passed in wins even when it is empty; the config is consulted only when there is none.
  settings.theme = theme ? *theme : readText(config, "window-theme");
  return settings;
}

namespace {

ChromeColor::RGB rgb(WindowRGB c) { return {c.red, c.green, c.blue}; }
WindowRGB windowRGB(ChromeColor::RGB c) { return {c.red, c.green, c.blue}; }
std::optional<ChromeColor::RGB> rgb(const std::optional<WindowRGB>& c) {
  return c ? std::optional(rgb(*c)) : std::nullopt;
}

// Adapts ChromeColor to the interface, converting colours both ways and passing an absent source
// through as absent.
class StandardChromeMaths : public WindowChromeMaths {
 public:
  WindowRGB matching(WindowRGB background, WindowRGB foreground, double tint,
                     std::optional<WindowRGB> source) const override {
    return windowRGB(ChromeColor::matching(rgb(background), rgb(foreground), tint, rgb(source)));
  }
  WindowRGB line(WindowRGB background, WindowRGB foreground, std::optional<WindowRGB> source) const override {
    return windowRGB(ChromeColor::line(rgb(background), rgb(foreground), rgb(source)));
  }
};

}  // namespace

const WindowChromeMaths& WindowChromeMaths::standard() {
  // Built on first use and kept for the life of the program, so callers may hold the reference.
  static const StandardChromeMaths maths;
  return maths;
}

std::optional<WindowRGB> WindowSettings::chromeColor(const WindowChromeMaths& maths, double tint,
                                                     std::optional<WindowRGB> source) const {
  if (theme != "auto") return std::nullopt;
  return maths.matching(components(background), components(foreground), tint, source);
}

WindowRGB WindowSettings::dividerColor() const {
  if (splitDivider) return components(*splitDivider);
  // Moves each channel from background towards foreground by the same fraction: with a fraction of
  // 0.25, 0.2 and 1.0 would give 0.4. Unlike the chrome and line colours, the divider has a colour
  // under any theme.
  const auto mix = [](double from, double to) { return from + (to - from) * kDividerMix; };
  return {mix(background.red, foreground.red), mix(background.green, foreground.green),
          mix(background.blue, foreground.blue)};
}

std::optional<WindowRGB> WindowSettings::lineColor(const WindowChromeMaths& maths,
                                                   std::optional<WindowRGB> source) const {
  if (theme != "auto") return std::nullopt;
  return maths.line(components(background), components(foreground), source);
}

}  // namespace orvane
