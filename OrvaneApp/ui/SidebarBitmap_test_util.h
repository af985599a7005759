// A bitmap for tests that paint a flipped sidebar view (or call a drawing
// routine) and read back pixels: the image's top-left is the view's
// origin, as in a flipped view.
#pragma once

#include <cairo.h>

#include <cstdint>

#include "platform/appkit/GraphicsContext.h"
#include "platform/appkit/View.h"

namespace orvane::sidebar_bitmap_test {

class SidebarBitmap : public platform::GraphicsContextSource {
 public:
  SidebarBitmap(int width, int height)
      : surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)),
        cr_(cairo_create(surface_)) {}
  ~SidebarBitmap() override {
    cairo_destroy(cr_);
    cairo_surface_destroy(surface_);
  }
  SidebarBitmap(const SidebarBitmap&) = delete;
  SidebarBitmap& operator=(const SidebarBitmap&) = delete;

  cairo_t* graphicsContext() override { return cr_; }
  cairo_t* cr() const { return cr_; }

  void draw(platform::View& view) {
    platform::GraphicsContext::Scope scope(this);
    view.draw(view.bounds());
  }
  // Premultiplied 0xAARRGGBB.
  uint32_t pixel(int x, int y) {
    cairo_surface_flush(surface_);
    const unsigned char* row =
        cairo_image_surface_get_data(surface_) + y * cairo_image_surface_get_stride(surface_);
    return reinterpret_cast<const uint32_t*>(row)[x];
  }
  int alpha(int x, int y) { return static_cast<int>(pixel(x, y) >> 24); }
  // The mean of red, green and blue as painted, before alpha: 0 to 255.
  double grey(int x, int y) {
    const uint32_t p = pixel(x, y);
    const double a = p >> 24;
    if (a == 0) return 0;
    return (((p >> 16) & 0xff) + ((p >> 8) & 0xff) + (p & 0xff)) / 3.0 * 255 / a;
  }

 private:
  cairo_surface_t* surface_;
  cairo_t* cr_;
};

}  // namespace orvane::sidebar_bitmap_test
