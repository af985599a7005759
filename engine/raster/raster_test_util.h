// A surface for tests that frees itself, made through a counting allocator,
// and its pixels as a text picture.
#pragma once

#include <string>
#include <vector>

#include "engine/base/failing_allocator.h"
#include "engine/raster/raster_surface.h"

namespace plinket::raster {

struct TestSurface {
  FailingAllocator counting;
  RasterSurface s;

  TestSurface(int32_t width, int32_t height, Pixel initial) {
    s = raster_surface_init(counting.allocator(), width, height, initial).value();
  }
  ~TestSurface() { raster_surface_deinit(s, counting.allocator()); }
  TestSurface(const TestSurface&) = delete;
  TestSurface& operator=(const TestSurface&) = delete;

  uint32_t at(size_t i) const { return raster_surface_get(s, i); }
  std::vector<uint8_t> bytes() const { return {s.buffer, s.buffer + s.buffer_length}; }

  // One character per pixel by alpha band: ' ' none, '.' below 64, '+'
  // below 128, '*' below 255, '#' full; a line per row.
  std::string picture() const {
    std::string out;
    for (int32_t y = 0; y < s.height; y++) {
      for (int32_t x = 0; x < s.width; x++) {
        const uint32_t a = pixel_to_format_alpha8({at(size_t(y) * size_t(s.width) + size_t(x)), s.format});
        out += a == 0 ? ' ' : a < 64 ? '.' : a < 128 ? '+' : a < 255 ? '*' : '#';
      }
      out += '\n';
    }
    return out;
  }
};

}  // namespace plinket::raster
