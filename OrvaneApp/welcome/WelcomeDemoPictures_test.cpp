#include "OrvaneApp/welcome/WelcomeDemoPictures.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string_view>
#include <utility>


#include "OrvaneApp/welcome/WelcomeDemoDrawing_test.h"

namespace orvane {
namespace {

using Draw = WelcomeDemoDrawing;
using welcome_demo_drawing_test::mean;
using welcome_demo_drawing_test::Painting;
using welcome_drawing::drawPicture;
using welcome_drawing::drawScaled;

constexpr platform::Size kSize{200, 80};

// Text on a background, as a miniature's terminal is.
void content(cairo_t* cr) {
  Draw::fillRect(cr, {{0, 0}, kSize}, {0.1, 0.1, 0.12, 1});
  Draw::text(cr, {8, 8}, "cargo build --release", Draw::monoFont(), {0.9, 0.9, 0.9, 1});
  Draw::fillRect(cr, {{8, 40}, {120, 20}}, {0.2, 0.6, 0.9, 1}, 4);
}

// At the stage's scale and a fraction of a pixel off, as the overview's area is.
void largest(cairo_t* cr) {
  cairo_translate(cr, 5.37, 3.81);
  cairo_scale(cr, 2.0 / 3, 2.0 / 3);
}

cairo_matrix_t largestMatrix() {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
  cairo_t* cr = cairo_create(s);
  largest(cr);
  cairo_matrix_t m;
  cairo_get_matrix(cr, &m);
  cairo_destroy(cr);
  cairo_surface_destroy(s);
  return m;
}

// The difference of the brightest channel between two paintings, at its worst.
int worstDifference(const Painting& a, const Painting& b) {
  const int width = cairo_image_surface_get_width(a.surface), height = cairo_image_surface_get_height(a.surface);
  int worst = 0;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const auto p = a.at(x, y), q = b.at(x, y);
      for (int i = 0; i < 4; ++i) worst = std::max(worst, std::abs(p[i] - q[i]));
    }
  }
  return worst;
}

// Shown at its largest a picture gives the pixels of a direct drawing;
// shown smaller, at scales in turn (each needing a smaller level), it is
// painted only once and looks as the direct drawing does at that scale;
// and a picture for other device pixels is painted afresh.
TEST(WelcomeDemoPictures, PaintedOnceAndShownAsDrawnAtEachScale) {
  int paints = 0;
  const auto picture = [&](cairo_t* cr) {
    drawPicture(cr, "test picture", kSize, largestMatrix(), [&](cairo_t* pcr) {
      ++paints;
      content(pcr);
    });
  };
  Painting direct(150, 60, [](cairo_t* cr) { largest(cr); content(cr); });
  Painting shown(150, 60, [&](cairo_t* cr) { largest(cr); picture(cr); });
  EXPECT_EQ(worstDifference(direct, shown), 0);

  for (double scale : {0.9, 0.55, 0.3, 0.12}) {
    SCOPED_TRACE(scale);
    const auto at = [&](bool viaPicture) {
      return [&, viaPicture](cairo_t* cr) {
        largest(cr);
        cairo_translate(cr, 10, 6);
        cairo_scale(cr, scale, scale);
        if (viaPicture) {
          picture(cr);
        } else {
          content(cr);
        }
      };
    };
    Painting scaled(150, 60, at(true)), drawn(150, 60, at(false));
    const auto a = mean(scaled), b = mean(drawn);
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(a[i], b[i], 2.0) << "channel " << i;
  }
  EXPECT_EQ(paints, 1);

  Painting(150, 60, [&](cairo_t* cr) {
    cairo_scale(cr, 2, 2);
    drawPicture(cr, "test picture", kSize, [] {
      cairo_matrix_t m;
      cairo_matrix_init_scale(&m, 2, 2);
      return m;
    }(), [&](cairo_t* pcr) {
      ++paints;
      content(pcr);
    });
  });
  EXPECT_EQ(paints, 2);

  welcome_drawing::releasePictures();
  Painting(150, 60, [&](cairo_t* cr) { largest(cr); picture(cr); });
  EXPECT_EQ(paints, 3) << "painted again once let go";
}

// On whole pixels a picture covers every pixel it is shown on: an opaque
// one replaces what lies under it, one with a hole or translucent lets it
// show through, each as the drawing straight over it does.
TEST(WelcomeDemoPictures, OverADrawingShowsWhatLiesUnderAsADirectDrawing) {
  const std::pair<std::string_view, std::function<void(cairo_t*)>> cases[] = {
      {"opaque", content},
      {"with a hole",
       [](cairo_t* cr) {
         cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
         cairo_rectangle(cr, 0, 0, kSize.width, kSize.height);
         cairo_rectangle(cr, 150, 10, 30, 50);
         Draw::setColor(cr, {0.1, 0.1, 0.12, 1});
         cairo_fill(cr);
         Draw::text(cr, {8, 8}, "cargo build", Draw::monoFont(), {0.9, 0.9, 0.9, 1});
       }},
      {"translucent", [](cairo_t* cr) { Draw::fillRect(cr, {{0, 0}, kSize}, {0.2, 0.6, 0.9, 0.5}); }},
  };
  cairo_matrix_t at;
  cairo_matrix_init_translate(&at, 5, 3);
  for (const auto& [name, paint] : cases) {
    SCOPED_TRACE(name);
    const auto over = [&](bool viaPicture) {
      return [&, viaPicture](cairo_t* cr) {
        Draw::fillRect(cr, {{0, 0}, {220, 100}}, {0.9, 0.1, 0.1, 1});
        cairo_set_matrix(cr, &at);
        if (viaPicture) {
          drawPicture(cr, name, kSize, at, paint);
        } else {
          paint(cr);
        }
      };
    };
    EXPECT_EQ(worstDifference(Painting(220, 100, over(true)), Painting(220, 100, over(false))), 0);
  }
}

// A drawing scaled about a point paints at full size as it would straight,
// to the last bit; smaller it looks as the straight drawing does, painted
// once for its key however the scale moves, and at each moment without one.
TEST(WelcomeDemoPictures, AScaledDrawingIsAPictureOnlyWhileItIsSmaller) {
  const platform::Rect bounds{{0, 0}, kSize};
  const platform::Point about{kSize.width / 2, kSize.height};
  int paints = 0;
  const auto at = [&](double scale, std::string_view key, bool viaPicture) {
    return [&, scale, key, viaPicture](cairo_t* cr) {
      largest(cr);
      if (viaPicture) {
        drawScaled(cr, key, bounds, scale, about, [&](cairo_t* pcr) {
          ++paints;
          content(pcr);
        });
        return;
      }
      cairo_translate(cr, about.x, about.y);
      cairo_scale(cr, scale, scale);
      cairo_translate(cr, -about.x, -about.y);
      content(cr);
    };
  };
  for (const std::string_view key : {"scaled test picture", ""}) {
    SCOPED_TRACE(key);
    paints = 0;
    EXPECT_EQ(worstDifference(Painting(150, 60, at(1, key, true)), Painting(150, 60, at(1, key, false))), 0);
    for (double scale : {0.95, 0.97, 0.99}) {
      SCOPED_TRACE(scale);
      const auto a = mean(Painting(150, 60, at(scale, key, true)));
      const auto b = mean(Painting(150, 60, at(scale, key, false)));
      for (int i = 0; i < 4; ++i) EXPECT_NEAR(a[i], b[i], 1.0) << "channel " << i;
    }
    // Once straight at full size and once, or at each moment, as a picture.
    EXPECT_EQ(paints, key.empty() ? 4 : 2);
  }
}

// On an image that counts in points, two pixels to a point, a picture at
// its largest still gives the pixels of a direct drawing.
TEST(WelcomeDemoPictures, PaintedOnTheDevicesPixels) {
  const auto paintAtDoubleScale = [](const std::function<void(cairo_t*)>& paint) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 300, 120);
    cairo_surface_set_device_scale(surface, 2, 2);
    cairo_t* cr = cairo_create(surface);
    largest(cr);
    paint(cr);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    return surface;
  };
  cairo_surface_t* direct = paintAtDoubleScale(content);
  cairo_surface_t* shown = paintAtDoubleScale([](cairo_t* cr) {
    drawPicture(cr, "picture in points", kSize, largestMatrix(), content);
  });
  int worst = 0, differing = 0;
  for (int y = 0; y < 120; ++y) {
    for (int x = 0; x < 300 * 4; ++x) {
      const int d = std::abs(cairo_image_surface_get_data(direct)[y * cairo_image_surface_get_stride(direct) + x] -
                             cairo_image_surface_get_data(shown)[y * cairo_image_surface_get_stride(shown) + x]);
      worst = std::max(worst, d);
      differing += d > 0;
    }
  }
  EXPECT_EQ(worst, 0) << differing;
  cairo_surface_destroy(direct);
  cairo_surface_destroy(shown);
}

}  // namespace
}  // namespace orvane
