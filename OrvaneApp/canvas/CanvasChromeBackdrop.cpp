/*
 * Covers a view's bounds with rectangles that leave a set of holes free, and puts a small rounding
 * view at the holes' corners. Control enters through CanvasChromeBackdrop::update, which compares
 * its inputs with the last layout, works out rectangles and corners, resizes the two child lists
 * to fit, then hands each child its frame and chrome. A fillet keeps what it was given until draw
 * turns it into a cairo path. Frames are in the backdrop's flipped coordinates but fillet shapes
 * have y upward, so the two must not be mixed.
 */
#include "OrvaneApp/canvas/CanvasChromeBackdrop.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/appkit/GraphicsContext.h"

namespace orvane {

using platform::makeRect;
using platform::Point;
using platform::Rect;

std::vector<Rect> canvasRectComplement(Rect rect, const std::vector<Rect>& holes) {
  if (rect.isEmpty()) return {};
  std::vector<Rect> clipped;
  for (const Rect& hole : holes) {
    const Rect inside = hole.intersection(rect);
    // Clipping first keeps the cuts below inside rect, so holes that miss it or stick out of it
    // need no special case later.
    if (!inside.isEmpty()) clipped.push_back(inside);
  }
  // Rect's own edges are cuts too, which gives the bands above and below the holes. A hole from y
  // 20 to 60 in a rect from 0 to 100 yields 0, 20, 60, 100, hence three bands.
  std::vector<double> cuts{rect.minY(), rect.maxY()};
  for (const Rect& hole : clipped) {
    cuts.push_back(hole.minY());
    cuts.push_back(hole.maxY());
  }
  std::sort(cuts.begin(), cuts.end());
  // Holes that share an edge would otherwise leave a band of zero height, and with it empty
  // rectangles in the result.
  cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
  std::vector<Rect> out;
  // The previous band's uncovered spans, each with the rectangle it grows.
  using Span = std::pair<double, double>;
  std::vector<std::pair<Span, size_t>> open;
  for (size_t i = 0; i + 1 < cuts.size(); ++i) {
    const double y0 = cuts[i];
    const double y1 = cuts[i + 1];
    std::vector<Span> covered;
    for (const Rect& hole : clipped) {
      // Every hole edge is a cut, so a hole spans a band fully or not at all. The strict
      // comparisons leave out a hole that only touches the band's edge.
      if (hole.minY() < y1 && hole.maxY() > y0) covered.emplace_back(hole.minX(), hole.maxX());
    }
    std::sort(covered.begin(), covered.end());
    std::vector<Span> uncovered;
    double x = rect.minX();
    for (const auto& [from, to] : covered) {
      if (from > x) uncovered.emplace_back(x, from);
      // The max keeps x from moving back when a hole ends inside an earlier one: after 10 to 60, a
      // hole from 20 to 30 leaves x at 60.
      x = std::max(x, to);
    }
    if (x < rect.maxX()) uncovered.emplace_back(x, rect.maxX());
    std::vector<std::pair<Span, size_t>> next;
    for (const Span& span : uncovered) {
      // Exact comparison of doubles works here because span ends are copied from hole and rect
      // edges, or from the same max of them, not recomputed for each band.
      const auto above = std::find_if(open.begin(), open.end(), [&](const auto& o) { return o.first == span; });
      if (above != open.end()) {
        out[above->second].size.height = y1 - out[above->second].minY();
        next.emplace_back(span, above->second);
      } else {
        out.push_back(makeRect(span.first, y0, span.second - span.first, y1 - y0));
        next.emplace_back(span, out.size() - 1);
      }
    }
    // Spans that did not recur in this band drop out here, so the same span further down opens a
    // new rectangle instead of growing one across a hole.
    open = std::move(next);
  }
  return out;
}

Rect ChromeFilletView::cornerFrame(Corner corner, Rect in, double r) {
  switch (corner) {
    case Corner::topLeft:
      return makeRect(in.minX(), in.minY(), r, r);
    case Corner::topRight:
      return makeRect(in.maxX() - r, in.minY(), r, r);
    case Corner::bottomLeft:
      return makeRect(in.minX(), in.maxY() - r, r, r);
    case Corner::bottomRight:
      break;
  }
  return makeRect(in.maxX() - r, in.maxY() - r, r, r);
}

// The centre is the corner of the square diagonally opposite the named one: for topLeft with
// radius 8 it is (8, 0), while P2 is (0, 8).
Point ChromeFilletView::arcCenter(Corner corner, double r) {
  const bool left = corner == Corner::topLeft || corner == Corner::bottomLeft;
  const bool top = corner == Corner::topLeft || corner == Corner::topRight;
  return {left ? r : 0, top ? 0 : r};
}

ChromeFilletView::Shape ChromeFilletView::shape(Corner corner, double r) {
  const Point c = arcCenter(corner, r);
  const Point p1{r - c.x, c.y};
  const Point p2{r - c.x, r - c.y};
  const Point p3{c.x, r - c.y};
  const auto angle = [&](Point p) { return std::atan2(p.y - c.y, p.x - c.x) * 180 / std::numbers::pi; };
  const double start = angle(p3);
  const double end = angle(p1);
  double difference = end - start;
  // atan2 answers within -180 to 180, so the raw difference can go the long way round. For
  // bottomLeft it runs from -90 to 180, which is 270, and becomes -90: a clockwise quarter.
  if (difference > 180) difference -= 360;
  if (difference < -180) difference += 360;
  return {p1, p2, p3, c, start, end, difference < 0};
}

void ChromeFilletView::set(Corner corner, double radius, const CanvasChrome& chrome) {
  corner_ = corner;
  radius_ = radius;
  setNeedsDisplay();
  materialHidden_ = chrome.opacity >= 1 && chrome.color.has_value();
  behindWindow_ = chrome.opacity < 1;
  chrome_ = chrome;
  fillColor_.reset();
  if (chrome.color) {
    CanvasColor color = *chrome.color;
    // The chrome's opacity replaces the colour's own alpha and is not multiplied with it.
    color[3] = chrome.opacity;
    fillColor_ = color;
  }
}

void ChromeFilletView::draw(const Rect&) {
  cairo_t* cr = platform::GraphicsContext::current();
  if (!cr || radius_ <= 0) return;
  // The square is unflipped, as the shape's points are.
  const Shape s = shape(corner_, radius_);
  const double degrees = std::numbers::pi / 180;
  cairo_new_path(cr);
  cairo_move_to(cr, s.p1.x, s.p1.y);
  cairo_line_to(cr, s.p2.x, s.p2.y);
  cairo_line_to(cr, s.p3.x, s.p3.y);
  if (s.clockwise) {
    cairo_arc_negative(cr, s.centre.x, s.centre.y, radius_, s.startAngle * degrees, s.endAngle * degrees);
  } else {
    cairo_arc(cr, s.centre.x, s.centre.y, radius_, s.startAngle * degrees, s.endAngle * degrees);
  }
  cairo_close_path(cr);
  for (const CanvasColor& colour : canvasChromeLayers(chrome_)) {
    cairo_set_source_rgba(cr, colour[0], colour[1], colour[2], colour[3]);
    // The path is preserved so that each layer fills the same shape over the one before; it is
    // dropped after the loop so that it cannot leak into later drawing.
    cairo_fill_preserve(cr);
  }
  cairo_new_path(cr);
}

namespace {

// Adds and removes at the end only, so views at the remaining indexes stay the same objects and
// keep their place in the parent.
template <typename T>
void matchCount(std::vector<std::shared_ptr<T>>& views, size_t count, platform::View& parent) {
  while (views.size() > count) {
    views.back()->removeFromSuperview();
    views.pop_back();
  }
  while (views.size() < count) {
    views.push_back(std::make_shared<T>());
    parent.addSubview(views.back());
  }
}

// With only the outer bands painted, a hole's corner is rounded only where
// it meets a band or a side.
bool cornerOnBoundary(ChromeFilletView::Corner corner, Rect hole, Rect bounds,
                      CanvasChromeBackdrop::OuterBands bands) {
  using Corner = ChromeFilletView::Corner;
  // Half a point of slack absorbs rounding. With bounds 300 high and a bottom band of 10, a hole
  // counts as meeting the band from maxY 289.5 on.
  const bool top = hole.minY() <= bands.top + 0.5;
  const bool bottom = hole.maxY() >= bounds.size.height - bands.bottom - 0.5;
  const bool left = hole.minX() <= 0.5;
  const bool right = hole.maxX() >= bounds.size.width - 0.5;
  switch (corner) {
    case Corner::topLeft:
      return top || left;
    case Corner::topRight:
      return top || right;
    case Corner::bottomLeft:
      return bottom || left;
    case Corner::bottomRight:
      break;
  }
  return bottom || right;
}

}  // namespace

void CanvasChromeBackdrop::update(std::vector<Rect> holes, double radius, std::optional<OuterBands> outerOnly,
                                  const CanvasChrome& chrome) {
  holes_ = std::move(holes);
  // The bounds are part of the key, so a call with the same arguments after a resize still
  // rebuilds.
  Layout layout{holes_, radius, outerOnly, bounds(), chrome};
  if (laidOut_ == layout) return;
  laidOut_ = layout;
  ++rebuilds_;

  const Rect b = bounds();
  std::vector<Rect> rects;
  if (outerOnly) {
    if (b.size.width > 0 && outerOnly->top > 0) rects.push_back(makeRect(0, 0, b.size.width, outerOnly->top));
    if (b.size.width > 0 && outerOnly->bottom > 0) {
      rects.push_back(makeRect(0, b.size.height - outerOnly->bottom, b.size.width, outerOnly->bottom));
    }
  } else {
    rects = canvasRectComplement(b, holes_);
  }
  matchCount(pieces_, rects.size(), *this);
  for (size_t i = 0; i < rects.size(); ++i) {
    pieces_[i]->setFrame(rects[i]);
    pieces_[i]->refreshChromeColor(chrome);
  }

  std::vector<std::pair<ChromeFilletView::Corner, Rect>> corners;
  for (const Rect& hole : holes_) {
    for (ChromeFilletView::Corner corner : ChromeFilletView::kCorners) {
      // Without outer bands each hole gets four fillets in kCorners order, so the second hole's
      // start at index 4. With bands, skipped corners shift the later indexes.
      if (outerOnly && !cornerOnBoundary(corner, hole, b, *outerOnly)) continue;
      corners.emplace_back(corner, ChromeFilletView::cornerFrame(corner, hole, radius));
    }
  }
  matchCount(fillets_, corners.size(), *this);
  for (size_t i = 0; i < corners.size(); ++i) {
    fillets_[i]->setFrame(corners[i].second);
    fillets_[i]->set(corners[i].first, radius, chrome);
  }
}

}  // namespace orvane
