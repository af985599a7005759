// A size in pixels: of a terminal's cell, of an image or of the part of it
// a placement draws.
#pragma once

#include <cstdint>

namespace plinket::terminal {

struct PixelSize {
  uint32_t width = 0;
  uint32_t height = 0;

  friend bool operator==(const PixelSize&, const PixelSize&) = default;
};

}  // namespace plinket::terminal
