// The one colour reader of the engine: configuration values and the colour
// texts programs send in OSC sequences both go through `color_parse`. Pure
// and allocation-free, so the terminal links it without the rest of the
// configuration.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "engine/base/error.h"

namespace plinket::config {

struct Rgb {
  uint8_t r = 0;
  uint8_t g = 0;
  uint8_t b = 0;

  friend bool operator==(Rgb, Rgb) = default;
};

// One X11 colour name with its colour.
struct ColorName {
  std::string_view name;
  Rgb color;
};

// The X11 colour names in the database's order (782 of them).
std::span<const ColorName> x11_color_names();

// An X11 colour name (ASCII case ignored), #rgb, #rrggbb, #rrrgggbbb,
// #rrrrggggbbbb, rgb or rrggbb without '#', rgb:r/g/b (1 to 4 hex digits per
// component) or rgbi:r/g/b (intensities 0 to 1). Blanks at both ends are
// ignored. Anything else is InvalidFormat.
Result<Rgb> color_parse(std::string_view text);

}  // namespace plinket::config
