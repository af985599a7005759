/*
 * Checks the chrome's colour layers as plain values, the backdrop pieces that carry a chrome, and
 * a corner fillet by drawing it into a small Cairo image and reading its alpha.
 */
#include "OrvaneApp/canvas/NavigationMaterialView.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include "OrvaneApp/canvas/CanvasChromeBackdrop.h"
#include "platform/appkit/GraphicsContext.h"

namespace orvane {
namespace navigation_material_view_test {

using platform::makeRect;

TEST(NavigationMaterialView, TheChromeLayersUnderEveryChrome) {
  const CanvasColor red{1, 0, 0, 1};
  const CanvasColor light = NavigationMaterialView::kLightTone;
  struct Case {
    CanvasChrome chrome;
    std::vector<CanvasColor> layers;
  };
  // In order: an opaque colour hides the tone, a translucent one lies over it with both at 0.6,
  // and without a colour the light or dark tone stands alone.
  const Case cases[] = {
      {{1, red, false}, {red}},
      {{0.6, red, false}, {{0.92, 0.92, 0.92, 0.6}, {1, 0, 0, 0.6}}},
      {{1, std::nullopt, false}, {light}},
      {{1, std::nullopt, true}, {NavigationMaterialView::kDarkTone}},
  };
  for (const Case& c : cases) EXPECT_EQ(canvasChromeLayers(c.chrome), c.layers);
}

TEST(NavigationMaterialView, BackdropPiecesTakeTheChromeAndNeverThePointer) {
  CanvasChromeBackdrop backdrop(makeRect(0, 0, 400, 300));
  const CanvasChrome chrome{0.5, CanvasColor{0, 0, 1, 1}, true};
  backdrop.update({makeRect(10, 10, 100, 100)}, 8, std::nullopt, chrome);
  // Without this the loop below could pass by checking nothing.
  ASSERT_FALSE(backdrop.pieces().empty());
  for (const auto& piece : backdrop.pieces()) {
    EXPECT_EQ(piece->chrome(), chrome);
    // The point lies inside the given rectangle, so a null answer does not come from missing it.
    EXPECT_EQ(piece->hitTest({20, 20}), nullptr);
    EXPECT_FALSE(piece->mouseDownCanMoveWindow());
  }
}

TEST(NavigationMaterialView, AFilletPaintsOutsideItsQuarterCircle) {
  ChromeFilletView fillet(makeRect(0, 0, 8, 8));
  fillet.set(ChromeFilletView::Corner::topLeft, 8, {1, CanvasColor{1, 0, 0, 1}, false});
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 8, 8);
  cairo_t* cr = cairo_create(surface);
  // The fillet is not flipped: y grows up.
  cairo_translate(cr, 0, 8);
  // Image rows grow downwards, so the context is moved by the height and mirrored.
  cairo_scale(cr, 1, -1);
  {
    // The fillet draws into the current graphics context, so the scope must be open around draw()
    // and closed before the Cairo context is destroyed.
    platform::CairoContextSource source(cr);
    platform::GraphicsContext::Scope scope(&source);
    fillet.draw(fillet.bounds());
  }
  cairo_destroy(cr);
  // Cairo requires a flush before the pixels are read directly.
  cairo_surface_flush(surface);
  const auto alpha = [&](int x, int y) {
    // A pixel is a 32-bit word with alpha in its top byte, which is byte 3 on a little-endian
    // machine.
    return cairo_image_surface_get_data(surface)[y * cairo_image_surface_get_stride(surface) + x * 4 + 3];
  };
  // On screen the circle of radius 8 is centred at (8, 8). Pixel (0, 0) is over 10 away and gets
  // painted; (4, 4) is about 5 away and stays clear.
  EXPECT_EQ(alpha(0, 0), 255);  // the hole's own corner, top left on screen
  EXPECT_EQ(alpha(7, 7), 0);    // inside the rounded pane
  EXPECT_EQ(alpha(4, 4), 0);
  cairo_surface_destroy(surface);
}

}  // namespace navigation_material_view_test
}  // namespace orvane
