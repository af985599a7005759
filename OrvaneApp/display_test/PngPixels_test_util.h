// A PNG file's pixels as the display tests look at them.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

namespace orvane::testing {

// Each pixel as 0xAARRGGBB, row after row.
struct PngPixels {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;
  uint32_t at(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
};

// None when the file holds no PNG.
inline std::optional<PngPixels> readPng(const std::filesystem::path& file) {
  cairo_surface_t* image = cairo_image_surface_create_from_png(file.c_str());
  if (cairo_surface_status(image) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(image);
    return std::nullopt;
  }
  PngPixels png{cairo_image_surface_get_width(image), cairo_image_surface_get_height(image), {}};
  const int stride = cairo_image_surface_get_stride(image) / 4;
  const auto* data = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(image));
  png.pixels.reserve(size_t(png.width) * size_t(png.height));
  for (int y = 0; y < png.height; ++y)
    png.pixels.insert(png.pixels.end(), data + y * stride, data + y * stride + png.width);
  cairo_surface_destroy(image);
  return png;
}

// The mean of a pixel's three colours, 0 to 255.
inline int brightness(uint32_t pixel) {
  return int(((pixel >> 16) & 0xff) + ((pixel >> 8) & 0xff) + (pixel & 0xff)) / 3;
}

}  // namespace orvane::testing
