/*
 * Cuts the bounds into horizontal bands at each y where a clipped hole begins or ends, so the
 * holes covering a band do not change within it. Each band is swept in x for its uncovered spans,
 * and a span that comes back unchanged in the next band extends its rectangle instead of opening
 * another. The holes must be clipped before the edges are taken, or bands would reach outside the
 * bounds.
 */
#include "OrvaneApp/base/RectComplement.h"

#include <algorithm>
#include <unordered_map>

namespace orvane::RectComplement {

using platform::Rect;

namespace {

std::vector<Rect> clippedHoles(Rect bounds, std::span<const Rect> holes) {
  std::vector<Rect> clipped;
  for (const Rect& hole : holes) {
    const Rect inside = hole.intersection(bounds);
    if (inside.size.width > 0 && inside.size.height > 0) clipped.push_back(inside);
  }
  return clipped;
}

std::vector<double> bandEdges(Rect bounds, const std::vector<Rect>& holes) {
  std::vector<double> edges{bounds.minY(), bounds.maxY()};
  for (const Rect& hole : holes) {
    edges.push_back(hole.minY());
    edges.push_back(hole.maxY());
  }
  std::sort(edges.begin(), edges.end());
  edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
  return edges;
}

// The uncovered spans of the band [y0, y1), ascending in x; overlapping
// holes merge in the sweep and no empty span comes out.
std::vector<Span> uncoveredSpans(Rect bounds, const std::vector<Rect>& holes, double y0, double y1) {
  std::vector<Rect> covering;
  for (const Rect& hole : holes) {
    // Strict comparisons leave out holes that only touch the band. Since every hole edge is a band
    // edge, a hole that passes covers the band's full height.
    if (hole.minY() < y1 && hole.maxY() > y0) covering.push_back(hole);
  }
  std::stable_sort(covering.begin(), covering.end(),
                   [](const Rect& a, const Rect& b) { return a.minX() < b.minX(); });
  std::vector<Span> spans;
  double x = bounds.minX();
  for (const Rect& hole : covering) {
    if (x < hole.minX()) spans.push_back({x, hole.minX()});
    // The maximum keeps x from moving back for a nested hole: after 10 to 50, a hole from 20 to 30
    // leaves x at 50.
    x = std::max(x, hole.maxX());
  }
  if (x < bounds.maxX()) spans.push_back({x, bounds.maxX()});
  return spans;
}

}  // namespace

std::vector<Rect> rects(Rect bounds, std::span<const Rect> holes) {
  // Written as negations so that a NaN size also gives no rectangles.
  if (!(bounds.size.width > 0) || !(bounds.size.height > 0)) return {};
  const std::vector<Rect> clipped = clippedHoles(bounds, holes);
  const std::vector<double> edges = bandEdges(bounds, clipped);
  std::vector<Rect> result;
  // Maps each span of the previous band to its rectangle's index in `result`; an index stays valid
  // when push_back reallocates.
  std::unordered_map<Span, size_t, SpanHash> open;
  for (size_t band = 0; band + 1 < edges.size(); ++band) {
    const double y0 = edges[band];
    const double y1 = edges[band + 1];
    std::unordered_map<Span, size_t, SpanHash> next;
    for (const Span& span : uncoveredSpans(bounds, clipped, y0, y1)) {
      if (auto found = open.find(span); found != open.end()) {
        Rect& grown = result[found->second];
        grown.size.height = y1 - grown.minY();
        next.emplace(span, found->second);
        continue;
      }
      next.emplace(span, result.size());
      result.push_back({{span.minX, y0}, {span.maxX - span.minX, y1 - y0}});
    }
    // Spans missing from this band are dropped, so one that returns below a hole opens a new
    // rectangle.
    open = std::move(next);
  }
  return result;
}

}  // namespace orvane::RectComplement
