// A surface for tests that frees itself, made through a counting allocator.
#pragma once

#include <gtest/gtest.h>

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
};

}  // namespace plinket::raster
