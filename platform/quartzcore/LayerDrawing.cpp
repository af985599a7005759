/*
 * Paints a layer and its sublayers recursively: background first, then sublayers in order, then
 * the border on top. Scale and opacity wrap the whole sequence, so they carry down to the
 * sublayers. Cairo's saved states are nested and must be undone in reverse order, with the opacity
 * group closed before the outer restore.
 */
#include "platform/quartzcore/LayerDrawing.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace orvane::platform {

namespace {

// A rounded rectangle; the radius is limited to half the shorter side.
void roundedRect(cairo_t* cr, Rect r, double radius) {
  radius = std::clamp(radius, 0.0, std::min(r.size.width, r.size.height) / 2);
  if (radius <= 0) {
    cairo_rectangle(cr, r.minX(), r.minY(), r.size.width, r.size.height);
    return;
  }
  constexpr double quarter = std::numbers::pi / 2;
  // Without a new sub-path, cairo would draw a line from the current point to the first arc.
  cairo_new_sub_path(cr);
  cairo_arc(cr, r.maxX() - radius, r.minY() + radius, radius, -quarter, 0);
  cairo_arc(cr, r.maxX() - radius, r.maxY() - radius, radius, 0, quarter);
  cairo_arc(cr, r.minX() + radius, r.maxY() - radius, radius, quarter, 2 * quarter);
  cairo_arc(cr, r.minX() + radius, r.minY() + radius, radius, 2 * quarter, 3 * quarter);
  cairo_close_path(cr);
}

void setColor(cairo_t* cr, const std::array<double, 4>& c) { cairo_set_source_rgba(cr, c[0], c[1], c[2], c[3]); }

}  // namespace

bool layerPaints(const Layer& layer) { return layer.presentationOpacity() > 0; }

void drawLayer(cairo_t* cr, const Layer& layer, Rect rect) {
  if (cr == nullptr || rect.size.width <= 0 || rect.size.height <= 0 || !layerPaints(layer)) return;
  // Read once and kept, because pushing and popping the group must take the same branch even if
  // time moves on during drawing.
  const double opacity = std::clamp(layer.presentationOpacity(), 0.0, 1.0);
  cairo_save(cr);
  const double scale = layer.presentationValue("transform.scale", 1);
  if (scale != 1) {
    const double cx = rect.minX() + rect.size.width / 2;
    const double cy = rect.minY() + rect.size.height / 2;
    // Scaling about the middle: with the centre at 20 and a scale of 2, an edge at 10 lands on 20
    // + 2 * (10 - 20) = 0.
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, scale, scale);
    cairo_translate(cr, -cx, -cy);
  }
  // Painting into a group first fades the layer as one picture; fading the parts separately would
  // let the background show through the sublayers.
  if (opacity < 1) cairo_push_group(cr);
  if (layer.backgroundColor) {
    roundedRect(cr, rect, layer.cornerRadius);
    setColor(cr, *layer.backgroundColor);
    cairo_fill(cr);
  }
  if (!layer.sublayers().empty()) {
    // This inner save confines the clip to the sublayers, so the border is drawn unclipped.
    cairo_save(cr);
    if (layer.masksToBounds) {
      roundedRect(cr, rect, layer.cornerRadius);
      cairo_clip(cr);
    }
    for (const auto& sublayer : layer.sublayers()) {
      drawLayer(cr, *sublayer, sublayer->frame.offsetBy(rect.minX(), rect.minY()));
    }
    cairo_restore(cr);
  }
  if (layer.borderColor && layer.borderWidth > 0) {
    const double w = layer.borderWidth;
    // A stroke is centred on its path, so the path moves in by half the width. A border of 2 on a
    // 40 wide rectangle follows a path 38 wide from 1, and covers 0 to 2 at the left edge.
    const Rect inner = makeRect(rect.minX() + w / 2, rect.minY() + w / 2, std::max(0.0, rect.size.width - w),
                                std::max(0.0, rect.size.height - w));
    roundedRect(cr, inner, std::max(0.0, layer.cornerRadius - w / 2));
    setColor(cr, *layer.borderColor);
    cairo_set_line_width(cr, w);
    cairo_stroke(cr);
  }
  if (opacity < 1) {
    cairo_pop_group_to_source(cr);
    cairo_paint_with_alpha(cr, opacity);
  }
  cairo_restore(cr);
}

}  // namespace orvane::platform
