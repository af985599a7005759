// A picture the helper draws or loads: one cairo image surface (premultiplied
// ARGB, 32 bits a pixel), owned by value and moved, never shared.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>

namespace orvane::docktile {

class Image {
 public:
  // A transparent picture; none when cairo cannot make one of that size.
  static std::optional<Image> create(int width, int height);
  // A transparent picture the painter draws on; none when cairo fails.
  template <typename Painter>
  static std::optional<Image> draw(int width, int height, Painter paint) {
    auto image = create(width, height);
    if (!image) return std::nullopt;
    cairo_t* cr = cairo_create(image->surface_);
    paint(cr);
    bool drawn = cairo_status(cr) == CAIRO_STATUS_SUCCESS;
    cairo_destroy(cr);
    if (!drawn) return std::nullopt;
    return image;
  }
  // None when the file is missing, too large, or not a PNG cairo can read.
  static std::optional<Image> loadPng(const std::filesystem::path& path);

  Image(Image&& other) noexcept;
  Image& operator=(Image&& other) noexcept;
  Image(const Image&) = delete;
  Image& operator=(const Image&) = delete;
  ~Image();

  int width() const;
  int height() const;
  cairo_surface_t* surface() const { return surface_; }
  // Premultiplied 0xAARRGGBB of one pixel.
  std::uint32_t pixel(int x, int y) const;

  // Writes the picture as a PNG; the error is a sentence for the user.
  std::expected<void, std::string> writePng(const std::filesystem::path& path) const;

 private:
  explicit Image(cairo_surface_t* surface) : surface_(surface) {}
  cairo_surface_t* surface_;
};

}  // namespace orvane::docktile
