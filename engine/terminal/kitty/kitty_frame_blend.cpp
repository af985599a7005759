/*
 * Writes rectangles of RGBA pixels into a frame row by row, each row either copied whole or
 * blended pixel by pixel. One entry point clips the rectangle and checks the buffer sizes, while
 * the other relies on coordinates its caller has checked. Both hand their rows to the same writer.
 */
#include "engine/terminal/kitty/kitty_frame_blend.h"

#include <algorithm>
#include <cstring>

namespace plinket::terminal {

namespace {

// Source-over of straight (not premultiplied) RGBA.
void blend_pixel(uint8_t* out, const uint8_t* in) {
  const uint32_t sa = in[3];
  const uint32_t da = out[3];
  // Alpha 128 over an opaque pixel gives 32640 + 32385 = 65025, which is 255 * 255 and so opaque
  // again.
  const uint32_t alpha = sa * 255 + da * (255 - sa);  // scaled by 255
  // Two fully transparent pixels would make the division below divide by zero.
  if (alpha == 0) {
    std::memset(out, 0, 4);
    return;
  }
  // Adding half the divisor rounds to nearest.
  for (int c = 0; c < 3; ++c) out[c] = uint8_t((in[c] * sa * 255 + out[c] * da * (255 - sa) + alpha / 2) / alpha);
  out[3] = uint8_t((alpha + 127) / 255);
}

void write_row(uint8_t* out, const uint8_t* in, uint32_t pixels, bool replace) {
  if (replace) {
    std::memmove(out, in, size_t{pixels} * 4);
    return;
  }
  for (uint32_t i = 0; i < pixels; ++i) blend_pixel(out + size_t{i} * 4, in + size_t{i} * 4);
}

}  // namespace

void kitty_frame_blend(std::span<uint8_t> destination, uint32_t width, uint32_t height,
                       std::span<const uint8_t> source, uint32_t source_width, uint32_t source_height, uint32_t x,
                       uint32_t y, bool replace) {
  if (x >= width || y >= height) return;
  if (destination.size() < uint64_t{width} * height * 4 ||
      source.size() < uint64_t{source_width} * source_height * 4) {
    return;
  }
  // Cannot wrap, since y < height was checked above: height 10, y 8 and 5 source rows leave 2 to
  // write.
  const uint32_t rows = std::min(source_height, height - y);
  const uint32_t columns = std::min(source_width, width - x);
  for (uint32_t row = 0; row < rows; ++row) {
    write_row(destination.data() + ((size_t{y} + row) * width + x) * 4,
              source.data() + size_t{row} * source_width * 4, columns, replace);
  }
}

void kitty_frame_compose_rect(std::span<uint8_t> destination, std::span<const uint8_t> source, uint32_t image_width,
                              uint32_t columns, uint32_t rows, uint32_t source_x, uint32_t source_y,
                              uint32_t destination_x, uint32_t destination_y, bool replace) {
  // Rows go from the top down, so with overlapping rectangles in one frame a later row could read
  // pixels already written.
  for (uint32_t row = 0; row < rows; ++row) {
    write_row(destination.data() + ((size_t{destination_y} + row) * image_width + destination_x) * 4,
              source.data() + ((size_t{source_y} + row) * image_width + source_x) * 4, columns, replace);
  }
}

}  // namespace plinket::terminal
