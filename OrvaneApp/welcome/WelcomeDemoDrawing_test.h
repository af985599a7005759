// Painting into an image and reading its pixels, for the welcome drawing tests.
#pragma once

#include <cairo.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>

#include "OrvaneApp/welcome/WelcomeDemoDrawing.h"

namespace orvane {
namespace welcome_demo_drawing_test {

using Color = WelcomeDemo::Color;

// A transparent image painted by `paint`, rows counting from the top.
struct Painting {
  cairo_surface_t* surface;
  Painting(int width, int height, const std::function<void(cairo_t*)>& paint)
      : surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)) {
    cairo_t* cr = cairo_create(surface);
    paint(cr);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
  }
  ~Painting() { cairo_surface_destroy(surface); }
  Painting(const Painting&) = delete;
  Painting& operator=(const Painting&) = delete;
  // Red, green, blue, alpha (premultiplied), 0 to 255.
  std::array<int, 4> at(double x, double y) const {
    const unsigned char* p =
        cairo_image_surface_get_data(surface) + int(y) * cairo_image_surface_get_stride(surface) + int(x) * 4;
    return {p[2], p[1], p[0], p[3]};
  }
};

// Whether a pixel shows `color` over nothing, within a rounding step or two.
inline ::testing::AssertionResult shows(const Painting& p, double x, double y, Color color) {
  const auto px = p.at(x, y);
  const std::array<double, 4> want{color.red * color.alpha, color.green * color.alpha,
                                   color.blue * color.alpha, color.alpha};
  for (int i = 0; i < 4; ++i) {
    if (std::abs(px[i] - want[i] * 255) > 3) {
      return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is " << px[0] << "," << px[1]
                                           << "," << px[2] << "," << px[3];
    }
  }
  return ::testing::AssertionSuccess();
}

// The mean of each channel over a painting.
inline std::array<double, 4> mean(const Painting& p) {
  const int width = cairo_image_surface_get_width(p.surface), height = cairo_image_surface_get_height(p.surface);
  std::array<double, 4> sum{};
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const auto px = p.at(x, y);
      for (int i = 0; i < 4; ++i) sum[i] += px[i];
    }
  }
  for (double& s : sum) s /= double(width) * height;
  return sum;
}

}  // namespace welcome_demo_drawing_test
}  // namespace orvane
