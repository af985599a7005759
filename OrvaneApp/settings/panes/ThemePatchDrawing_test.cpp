/*
 * Draws into in-memory cairo images and reads back single pixels, picked away from the text so
 * that glyph shapes do not matter. The pixel helper undoes cairo's alpha premultiplication, so the
 * expected values can be written as plain colours.
 */
#include "OrvaneApp/settings/panes/ThemePatchDrawing.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <array>

namespace orvane {
namespace {

// Unpremultiplied red, green, blue and alpha, 0 to 255.
std::array<int, 4> pixel(cairo_surface_t* surface, int x, int y) {
  // Completes pending drawing before the bytes are read directly.
  cairo_surface_flush(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  // Each pixel is one native-endian word, so reading it whole puts alpha in the top byte on either
  // byte order.
  const uint32_t argb = *reinterpret_cast<const uint32_t*>(data + y * stride + x * 4);
  const int a = static_cast<int>(argb >> 24);
  // At alpha 51 a stored 26 reads as 26 * 255 / 51 = 130; zero alpha gives 0 instead of dividing
  // by zero.
  auto channel = [&](int shift) { return a ? static_cast<int>(((argb >> shift) & 0xff) * 255 / a) : 0; };
  return {channel(16), channel(8), channel(0), a};
}

// The surface must stay declared before the context, which is made from it during member
// initialisation.
struct Canvas {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 190, 104);
  cairo_t* cr = cairo_create(surface);
  ~Canvas() {
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
  }
};

TEST(ThemePatchDrawingTest, PaintsTheSwatchAndItsChips) {
  Canvas canvas;
  const ThemePatch patch{
      ThemeCatalog::Swatch{"#102030", "#ffffff", {"#ff0000", "#00ff00"}, std::nullopt, std::nullopt, {}}};
  themePatchDraw(canvas.cr, patch, {{0, 0}, {190, 104}}, false);
  EXPECT_EQ(pixel(canvas.surface, 185, 2), (std::array<int, 4>{0x10, 0x20, 0x30, 255}));
  // Chip centres: 10 + k * 19 + 7 across, 104 - 10 - 7 down.
  EXPECT_EQ(pixel(canvas.surface, 17, 87), (std::array<int, 4>{255, 0, 0, 255}));
  EXPECT_EQ(pixel(canvas.surface, 36, 87), (std::array<int, 4>{0, 255, 0, 255}));
  // The swatch has two accents, so the third chip takes the white foreground.
  EXPECT_EQ(pixel(canvas.surface, 55, 87), (std::array<int, 4>{255, 255, 255, 255}));
}

TEST(ThemePatchDrawingTest, NoSwatchDrawsOnTranslucentGray) {
  Canvas canvas;
  themePatchDraw(canvas.cr, ThemePatch{}, {{0, 0}, {190, 104}}, false);
  const auto corner = pixel(canvas.surface, 185, 100);
  // Opacity 0.2 over a transparent image leaves 0.2 * 255 = 51.
  EXPECT_EQ(corner[3], 51);
}

TEST(ThemePatchDrawingTest, TheStripSharesItsWidthBetweenPatches) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 380, 104);
  cairo_t* cr = cairo_create(surface);
  const ThemeRow row{"Paper",
                     std::nullopt,
                     {ThemeCatalog::Swatch{"#ffffff", "#000000", {}, {}, {}, {}},
                      ThemeCatalog::Swatch{"#000000", "#ffffff", {}, {}, {}, {}}},
                     true,
                     nullptr};
  themeRowDrawStrip(cr, row, {{0, 0}, {380, 104}}, false);
  // Each patch is 380 / 2 = 190 wide, so 185 falls in the white one and 195 in the black one.
  EXPECT_EQ(pixel(surface, 185, 50)[0], 255);
  EXPECT_EQ(pixel(surface, 195, 50)[0], 0);
  EXPECT_EQ(pixel(surface, 0, 0)[3], 0);  // outside the rounded corner
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
}

}  // namespace
}  // namespace orvane
