#include "OrvaneApp/welcome/WelcomeStageView.h"

#include <cairo.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "OrvaneApp/welcome/WelcomeDemoDrawing.h"
#include "platform/appkit/GraphicsContext.h"

namespace orvane {

using Draw = WelcomeDemoDrawing;

void WelcomeStageView::show(Content content) {
  if (content == content_) return;
  const std::optional<platform::Rect> changed =
      content.background == content_.background && content.outline == content_.outline
          ? Draw::changedArea(content_.frame, content.frame)
          : std::nullopt;
  content_ = std::move(content);
  if (!changed) return setNeedsDisplay();
  // The stage is drawn scaled from its top-left corner; whole points hold
  // every pixel it touches at the window's integer scale.
  const platform::Rect area = bounds();
  const double s = WelcomeDemo::scale(area.size.width);
  const double left = std::floor(area.minX() + changed->minX() * s);
  const double top = std::floor(area.minY() + changed->minY() * s);
  const double right = std::ceil(area.minX() + changed->maxX() * s);
  const double bottom = std::ceil(area.minY() + changed->maxY() * s);
  setNeedsDisplayInRect({{left, top}, {right - left, bottom - top}});
}

namespace {

// The squares at the corners of `area` that hold its rounded corners.
std::array<platform::Rect, 4> cornerSquares(const platform::Rect& area, double radius) {
  const double x = area.maxX() - radius, y = area.maxY() - radius;
  return {platform::Rect{area.origin, {radius, radius}}, platform::Rect{{x, area.minY()}, {radius, radius}},
          platform::Rect{{area.minX(), y}, {radius, radius}}, platform::Rect{{x, y}, {radius, radius}}};
}

// Whether a drawing through `cr` can touch the stage's outline: the band of
// a point along its edges and the corners' squares, with a device pixel's
// margin for antialiasing.
bool reachesOutline(cairo_t* cr, const platform::Rect& area, double radius) {
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  cairo_clip_extents(cr, &x0, &y0, &x1, &y1);
  double dx = 1, dy = 1;
  cairo_user_to_device_distance(cr, &dx, &dy);
  double sx = 1, sy = 1;
  cairo_surface_get_device_scale(cairo_get_target(cr), &sx, &sy);
  const double perPixel = std::min(std::abs(dx) * sx, std::abs(dy) * sy);
  if (!(perPixel > 0)) return true;
  const double margin = 1 / perPixel;
  const platform::Rect reach = platform::Rect{{x0, y0}, {x1 - x0, y1 - y0}}.insetBy(-margin, -margin);
  for (const platform::Rect& corner : cornerSquares(area.insetBy(-margin, -margin), radius + 2 * margin)) {
    if (!reach.intersection(corner).isEmpty()) return true;
  }
  const platform::Rect inner = area.insetBy(1 + margin, 1 + margin);
  return reach.intersection(inner) != reach;
}

}  // namespace

void WelcomeStageView::draw(const platform::Rect&) {
  cairo_t* cr = platform::GraphicsContext::current();
  if (cr == nullptr) return;
  const platform::Rect area = bounds();
  cairo_save(cr);
  cairo_new_path(cr);
  platform::GraphicsContext::addRoundedRect(cr, area, cornerRadius);
  cairo_clip(cr);
  Draw::fillRect(cr, area, content_.background);
  Draw::stage(cr, content_.frame, area);
  cairo_restore(cr);
  // Stroked, the rounded outline costs a tick's small part more than its
  // drawing: left out where it would paint no pixel.
  if (!reachesOutline(cr, area, cornerRadius)) return;
  cairo_new_path(cr);
  platform::GraphicsContext::addRoundedRect(cr, area.insetBy(0.5, 0.5), cornerRadius - 0.5);
  Draw::setColor(cr, content_.outline);
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
}

}  // namespace orvane
