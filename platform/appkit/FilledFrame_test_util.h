// A frame of one colour, for the tests that show frames in views.
#pragma once

#include <cstdint>
#include <cstring>

#include "platform/iosurface/frame.h"

namespace orvane::platform {

// Every pixel `bgra`, as the frame's pixels hold it.
inline iosurface::Frame* filledFrame(uint32_t width, uint32_t height, uint32_t bgra) {
  iosurface::Frame* frame = iosurface::frame_create(width, height);
  auto pixels = iosurface::frame_pixels(frame);
  for (size_t i = 0; i < pixels.size(); i += 4) std::memcpy(&pixels[i], &bgra, 4);
  iosurface::frame_pixels_changed(frame);
  return frame;
}

}  // namespace orvane::platform
