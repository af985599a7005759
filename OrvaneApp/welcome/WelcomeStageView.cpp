#include "OrvaneApp/welcome/WelcomeStageView.h"

#include <cairo.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <optional>
#include <tuple>
#include <utility>
#include <vector>

#include "OrvaneApp/welcome/WelcomeDemoDrawing.h"
#include "platform/appkit/GraphicsContext.h"

namespace orvane {

using Draw = WelcomeDemoDrawing;

namespace {

// Adds `part` to parts that share no pixel, joining those it meets; past
// a few, their union.
void addApart(std::vector<platform::Rect>& parts, platform::Rect part) {
  for (auto it = parts.begin(); it != parts.end();) {
    if (it->intersection(part).isEmpty()) {
      ++it;
      continue;
    }
    part = part.unionWith(*it);
    parts.erase(it);
    it = parts.begin();
  }
  parts.push_back(part);
  constexpr size_t kMostParts = 8;
  if (parts.size() <= kMostParts) return;
  platform::Rect all = parts.front();
  for (const platform::Rect& r : parts) all = all.unionWith(r);
  parts = {all};
}

}  // namespace

void WelcomeStageView::show(Content content) {
  if (content == content_) return;
  const std::optional<std::vector<platform::Rect>> changed =
      content.background == content_.background && content.outline == content_.outline
          ? Draw::changedParts(content_.frame, content.frame)
          : std::nullopt;
  content_ = std::move(content);
  const platform::Rect area = bounds();
  if (!changed) {
    parts_ = {area};
    return setNeedsDisplay();
  }
  // The stage is drawn scaled from its top-left corner; whole points hold
  // every pixel it touches at the window's integer scale.
  const double s = WelcomeDemo::scale(area.size.width);
  for (const platform::Rect& part : *changed) {
    const double left = std::floor(area.minX() + part.minX() * s);
    const double top = std::floor(area.minY() + part.minY() * s);
    const double right = std::ceil(area.minX() + part.maxX() * s);
    const double bottom = std::ceil(area.minY() + part.maxY() * s);
    const platform::Rect marked = platform::Rect{{left, top}, {right - left, bottom - top}}.intersection(area);
    if (marked.isEmpty()) continue;
    addApart(parts_, marked);
    setNeedsDisplayInRect(marked);
  }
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

// Device pixels a point through `cr`, the same across and down; none for
// a context that turns or stretches, or places `area` between pixels.
std::optional<double> wholePixelScale(cairo_t* cr, const platform::Rect& area) {
  cairo_matrix_t m;
  cairo_get_matrix(cr, &m);
  double sx = 1, sy = 1;
  cairo_surface_get_device_scale(cairo_get_target(cr), &sx, &sy);
  if (m.xy != 0 || m.yx != 0 || m.xx <= 0 || m.xx * sx != m.yy * sy) return std::nullopt;
  const auto whole = [](double v) { return std::abs(v - std::round(v)) < 1e-6; };
  for (const platform::Point p : {area.origin, platform::Point{area.maxX(), area.maxY()}}) {
    double x = p.x, y = p.y;
    cairo_user_to_device(cr, &x, &y);
    if (!whole(x * sx) || !whole(y * sy)) return std::nullopt;
  }
  return m.xx * sx;
}

void addRect(cairo_t* cr, const platform::Rect& r) {
  cairo_rectangle(cr, r.minX(), r.minY(), r.size.width, r.size.height);
}

double area(const platform::Rect& r) { return r.size.width * r.size.height; }

// Parts drawn in one pass under one clip of their boxes: each pass walks
// the whole stage, so parts near each other (a row's ring, detail line and
// bar) share one, while parts far apart (a job's line at the top and its
// row at the bottom) keep passes of their own, which leave out what lies
// between them.
std::vector<std::vector<platform::Rect>> passesOf(const std::vector<platform::Rect>& parts) {
  struct Pass {
    std::vector<platform::Rect> boxes;
    platform::Rect reach;
    double covered = 0;
  };
  std::vector<Pass> passes;
  for (const platform::Rect& part : parts) passes.push_back({{part}, part, area(part)});
  // Joined while what two passes span together is at most twice what
  // they cover.
  constexpr double kMostSpanPerCovered = 2;
  for (;;) {
    size_t best = 0, other = 0;
    double least = kMostSpanPerCovered;
    for (size_t i = 0; i < passes.size(); ++i) {
      for (size_t j = i + 1; j < passes.size(); ++j) {
        const double span = area(passes[i].reach.unionWith(passes[j].reach)) /
                            (passes[i].covered + passes[j].covered);
        if (span <= least) std::tie(least, best, other) = std::tuple(span, i, j);
      }
    }
    if (best == other) break;
    Pass& into = passes[best];
    into.boxes.insert(into.boxes.end(), passes[other].boxes.begin(), passes[other].boxes.end());
    into.reach = into.reach.unionWith(passes[other].reach);
    into.covered += passes[other].covered;
    passes.erase(passes.begin() + std::ptrdiff_t(other));
  }
  std::vector<std::vector<platform::Rect>> boxes;
  for (Pass& pass : passes) boxes.push_back(std::move(pass.boxes));
  return boxes;
}

}  // namespace

// A drawing that show() did not ask for alone (the whole stage, a part
// the window redraws) paints all it is asked to.
void WelcomeStageView::draw(const platform::Rect& dirty) {
  cairo_t* cr = platform::GraphicsContext::current();
  if (cr == nullptr) return;
  std::vector<platform::Rect> parts = std::exchange(parts_, {});
  platform::Rect marked;
  for (const platform::Rect& part : parts) marked = marked.isEmpty() ? part : marked.unionWith(part);
  if (marked != dirty) parts = {dirty};
  for (const std::vector<platform::Rect>& pass : passesOf(parts)) {
    cairo_save(cr);
    cairo_new_path(cr);
    for (const platform::Rect& part : pass) addRect(cr, part);
    cairo_clip(cr);
    drawPart(cr);
    cairo_restore(cr);
  }
}

// Under a clip that is not a set of boxes, cairo composites every
// operation through a mask of the clip: on bounds of whole pixels the
// stage is drawn under the boxes that leave out its corners' squares, and
// again in each square the drawing reaches under the rounded clip, cleared
// first. Every pixel is painted by one of them, as by a drawing of any
// other part.
void WelcomeStageView::drawPart(cairo_t* cr) {
  const platform::Rect area = bounds();
  const auto paint = [&](bool under) {
    if (under) Draw::fillRect(cr, area, content_.background);
    Draw::stage(cr, content_.frame, area);
  };
  const auto clear = [&] {
    cairo_save(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    cairo_paint(cr);
    cairo_restore(cr);
  };
  const std::optional<double> perPoint = wholePixelScale(cr, area);
  const double c = perPoint ? std::ceil(cornerRadius * *perPoint) / *perPoint : 0;
  if (!perPoint || area.size.width < 2 * c || area.size.height < 2 * c || content_.background.alpha < 1) {
    clear();
    cairo_save(cr);
    cairo_new_path(cr);
    platform::GraphicsContext::addRoundedRect(cr, area, cornerRadius);
    cairo_clip(cr);
    paint(true);
    cairo_restore(cr);
  } else {
    cairo_save(cr);
    cairo_new_path(cr);
    addRect(cr, area.insetBy(c, 0));
    addRect(cr, {{area.minX(), area.minY() + c}, {c, area.size.height - 2 * c}});
    addRect(cr, {{area.maxX() - c, area.minY() + c}, {c, area.size.height - 2 * c}});
    cairo_clip(cr);
    // Where the stage's dark background covers every pixel whole, the
    // window's under it shows nowhere.
    const double stageHeight = WelcomeDemo::stage.height * WelcomeDemo::scale(area.size.width);
    paint(!content_.frame.darkBackground || stageHeight < area.size.height ||
          std::abs(stageHeight * *perPoint - std::round(stageHeight * *perPoint)) > 1e-9);
    cairo_restore(cr);
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    cairo_clip_extents(cr, &x0, &y0, &x1, &y1);
    const platform::Rect reach{{x0, y0}, {x1 - x0, y1 - y0}};
    for (const platform::Rect& corner : cornerSquares(area, c)) {
      if (reach.intersection(corner).isEmpty()) continue;
      cairo_save(cr);
      cairo_new_path(cr);
      addRect(cr, corner);
      cairo_clip(cr);
      clear();
      cairo_new_path(cr);
      platform::GraphicsContext::addRoundedRect(cr, area, cornerRadius);
      cairo_clip(cr);
      paint(true);
      cairo_restore(cr);
    }
  }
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
