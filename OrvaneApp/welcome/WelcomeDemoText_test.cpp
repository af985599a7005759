#include "OrvaneApp/welcome/WelcomeDemoText.h"

#include <cairo.h>
#include <gtest/gtest.h>
#include <pango/pangocairo.h>

#include <cstring>
#include <string>

#include "OrvaneApp/welcome/WelcomeDemoDrawing_test.h"

namespace orvane {
namespace {

using Draw = WelcomeDemoDrawing;
using welcome_demo_drawing_test::Painting;

constexpr std::string_view kText = "Processing records\u2026 42%";
const Draw::Font kFont{13, true};

// A layout made afresh for `cr`, as the text's first drawing made it.
PangoLayout* freshLayout(cairo_t* cr, std::string_view text) {
  PangoLayout* layout = pango_cairo_create_layout(cr);
  pango_layout_set_text(layout, text.data(), static_cast<int>(text.size()));
  PangoFontDescription* description = pango_font_description_new();
  pango_font_description_set_family(description, "Sans");
  pango_font_description_set_absolute_size(description, kFont.size * PANGO_SCALE);
  pango_font_description_set_weight(description, PANGO_WEIGHT_BOLD);
  pango_layout_set_font_description(layout, description);
  pango_font_description_free(description);
  return layout;
}

bool samePixels(const Painting& a, const Painting& b) {
  const size_t bytes =
      size_t(cairo_image_surface_get_stride(a.surface)) * size_t(cairo_image_surface_get_height(a.surface));
  return std::memcmp(cairo_image_surface_get_data(a.surface), cairo_image_surface_get_data(b.surface), bytes) == 0;
}

// Text drawn at scales in turn, more than the contexts kept and some again,
// and after more texts than one context keeps, draws as a layout made
// afresh for each drawing would.
TEST(WelcomeDemoText, KeptLayoutsDrawAsFreshOnes) {
  const auto drawnAt = [](double scale, std::string_view text, bool fresh) {
    return [=](cairo_t* cr) {
      cairo_scale(cr, scale, scale);
      if (!fresh) {
        Draw::text(cr, {3.3, 4.7}, text, kFont, {1, 1, 1, 1});
        return;
      }
      PangoLayout* layout = freshLayout(cr, text);
      cairo_set_source_rgba(cr, 1, 1, 1, 1);
      cairo_move_to(cr, 3.3, 4.7);
      pango_cairo_show_layout(cr, layout);
      g_object_unref(layout);
    };
  };
  std::vector<double> scales;
  for (int i = 0; i < 20; ++i) scales.push_back(0.5 + 0.037 * i);
  scales.insert(scales.end(), {0.5, 2.0 / 3, 0.5 + 0.037 * 19, 2.0 / 3});
  for (double scale : scales) {
    SCOPED_TRACE(scale);
    Painting kept(240, 40, drawnAt(scale, kText, false)), fresh(240, 40, drawnAt(scale, kText, true));
    EXPECT_TRUE(samePixels(kept, fresh));
  }
  for (int i = 0; i < 600; ++i) Painting(60, 20, drawnAt(2.0 / 3, "line " + std::to_string(i), false));
  Painting kept(240, 40, drawnAt(2.0 / 3, kText, false)), fresh(240, 40, drawnAt(2.0 / 3, kText, true));
  EXPECT_TRUE(samePixels(kept, fresh)) << "after many texts";
}

// What a drawing measures before it draws text is measured for its own
// context, whatever was drawn before it.
TEST(WelcomeDemoText, ADrawingMeasuresForItsOwnContext) {
  for (double scale : {2.0 / 3, 1.0, 0.3}) {
    SCOPED_TRACE(scale);
    Painting elsewhere(40, 40, [](cairo_t* cr) {
      cairo_scale(cr, 1.7, 1.7);
      Draw::text(cr, {0, 0}, "M", kFont, {1, 1, 1, 1});
    });
    Painting(10, 10, [&](cairo_t* cr) {
      cairo_scale(cr, scale, scale);
      Draw::beginText(cr);
      PangoLayout* layout = freshLayout(cr, kText);
      PangoRectangle logical;
      pango_layout_get_extents(layout, nullptr, &logical);
      g_object_unref(layout);
      EXPECT_EQ(Draw::measure(kText, kFont).width, logical.width / double(PANGO_SCALE));
    });
  }
}

}  // namespace
}  // namespace orvane
