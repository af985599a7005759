#include "dock-tile-plugin/DockTile.h"

#include <algorithm>

namespace orvane::docktile {

std::optional<Image> imageViewContent(const Image& picture, int width, int height) {
  auto content = Image::create(width, height);
  if (!content) return std::nullopt;
  double scale = std::min(
      {1.0, static_cast<double>(width) / picture.width(), static_cast<double>(height) / picture.height()});
  cairo_t* cr = cairo_create(content->surface());
  cairo_translate(cr, (width - picture.width() * scale) / 2, (height - picture.height() * scale) / 2);
  cairo_scale(cr, scale, scale);
  cairo_set_source_surface(cr, picture.surface(), 0, 0);
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
  cairo_paint(cr);
  bool drawn = cairo_status(cr) == CAIRO_STATUS_SUCCESS;
  cairo_destroy(cr);
  if (!drawn) return std::nullopt;
  return content;
}

}  // namespace orvane::docktile
