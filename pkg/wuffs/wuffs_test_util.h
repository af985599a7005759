// Test helper: PNG files made with libpng's own writer.
#pragma once

#include <png.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <span>
#include <vector>

namespace wuffs {

// `format` is a PNG_FORMAT_* of libpng's simplified writer.
inline std::vector<uint8_t> png_encode(uint32_t width, uint32_t height, uint32_t format,
                                       std::span<const uint8_t> pixels) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = width;
  image.height = height;
  image.format = format;
  png_alloc_size_t length = 0;
  EXPECT_TRUE(png_image_write_get_memory_size(image, length, 0, pixels.data(), 0, nullptr));
  std::vector<uint8_t> out(length);
  EXPECT_TRUE(png_image_write_to_memory(&image, out.data(), &length, 0, pixels.data(), 0, nullptr));
  out.resize(length);
  return out;
}

}  // namespace wuffs
