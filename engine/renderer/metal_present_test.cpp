/*
 * Runs a table of view geometries against one 201 x 100 frame, expecting layer_frame_fits to
 * accept only those whose scaled bounds truncate to exactly that size.
 */
#include "engine/renderer/metal_present.h"

#include <gtest/gtest.h>

#include <limits>

namespace plinket::renderer {
namespace {

TEST(MetalPresent, OnlyAFrameOfTheViewsCurrentSizeIsShown) {
  orvane::iosurface::Frame* frame = orvane::iosurface::frame_create(201, 100);
  ASSERT_NE(frame, nullptr);
  struct Case {
    LayerGeometry layer;
    bool fits;
  };
  // NaN has no integer value, and converting it to one is undefined in C++, so such a width has
  // its own row and must count as not fitting.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const Case kCases[] = {
      {{201, 100, 1}, true},     {{100.5, 50, 2}, true},  // 201 x 100 pixels
      {{100.75, 50.4, 2}, true},                          // 201.5 x 100.8 truncate to 201 x 100
      {{200, 100, 1}, false},                             // resized meanwhile: stale
      {{201, 100, 2}, false},                             // scale changed
      {{nan, 100, 1}, false},    {{-201, 100, 1}, false},
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(layer_frame_fits(c.layer, frame), c.fits)
        << c.layer.width << "x" << c.layer.height << "@" << c.layer.scale;
  }
  orvane::iosurface::frame_release(frame);
}

}  // namespace
}  // namespace plinket::renderer
