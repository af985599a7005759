/*
 * Draws a picture centred on a transparent canvas, shrinking it when needed.
 */
#include "dock-tile-plugin/DockTile.h"

#include <algorithm>

namespace orvane::docktile {

std::optional<Image> imageViewContent(const Image& picture, int width, int height) {
  double scale = std::min(
      {1.0, static_cast<double>(width) / picture.width(), static_cast<double>(height) / picture.height()});
  return Image::draw(width, height, [&](cairo_t* cr) {
    // The offset is in canvas pixels, so it precedes the scaling: a 512 square in 200x100 gets the
    // scale 100/512 and a left margin of 50.
    cairo_translate(cr, (width - picture.width() * scale) / 2, (height - picture.height() * scale) / 2);
    cairo_scale(cr, scale, scale);
    cairo_set_source_surface(cr, picture.surface(), 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_paint(cr);
  });
}

}  // namespace orvane::docktile
