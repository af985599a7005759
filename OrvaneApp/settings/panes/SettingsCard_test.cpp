/*
 * Draws the card's fill and its border on separate small image surfaces and checks the alpha of
 * single pixels inside, on and outside the frame.
 */
#include "OrvaneApp/settings/panes/SettingsCard.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

namespace orvane {
namespace {

struct Surface {
  // The surface is declared before the context, which is created from it and is destroyed first.
  std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> surface{
      cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 100, 60), &cairo_surface_destroy};
  std::unique_ptr<cairo_t, decltype(&cairo_destroy)> cr{cairo_create(surface.get()), &cairo_destroy};

  // Premultiplied alpha of one pixel, 0 to 255.
  int alpha(int x, int y) {
    // Finishes pending drawing before the pixels are read from memory.
    cairo_surface_flush(surface.get());
    const auto* data = cairo_image_surface_get_data(surface.get());
    const int stride = cairo_image_surface_get_stride(surface.get());
    const auto pixel = *reinterpret_cast<const uint32_t*>(data + y * stride + x * 4);
    // ARGB32 pixels are native-endian 32-bit words, so the top byte is alpha on every platform.
    return static_cast<int>(pixel >> 24);
  }
};

TEST(SettingsCardTest, PanelIsTranslucentWithRoundedCornersAndAHairline) {
  Surface s;
  const platform::Rect frame{{10, 10}, {80, 40}};
  SettingsCard::drawBackground(s.cr.get(), frame, {1, 1, 1});
  // 0.65 * 255 is 165.75, so both 165 and 166 pass.
  EXPECT_NEAR(s.alpha(50, 30), 0.65 * 255, 1);
  EXPECT_EQ(s.alpha(10, 10), 0);  // outside the rounded corner
  EXPECT_EQ(s.alpha(5, 30), 0);

  Surface border;
  SettingsCard::drawBorder(border.cr.get(), frame, {0, 0, 0});
  EXPECT_NEAR(border.alpha(50, 10), 0.07 * 255, 1);  // inside the top edge
  // The row just above the frame stays empty, which shows that the stroke does not spill out.
  EXPECT_EQ(border.alpha(50, 9), 0);
  EXPECT_EQ(border.alpha(50, 30), 0);
}

}  // namespace
}  // namespace orvane
