/*
 * Fits the columns and fixed gaps into the line, then translates viewport edges and pointer
 * positions between canvas and track. The constructor does all the layout; the queries only read
 * its results.
 */
#include "OrvaneApp/canvas/NavigatorLineGeometry.h"

#include <algorithm>
#include <cmath>

namespace orvane {

NavigatorLineGeometry::NavigatorLineGeometry(std::vector<Column> list, Span viewport, double lineMinX,
                                             double lineWidth, double gap, int pinned, double pinnedExtent)
    : columns(std::move(list)) {
  const size_t n = columns.size();
  pinnedCount = std::min(int(n), std::max(pinned, 0));
  double total = 0;
  for (const Column& c : columns) total += std::max(c.width, 0.0);
  // The gaps come off before scaling, since they keep their size. Widths 100 and 300 on a line of
  // 204 with gap 4 leave 200, so the scale is 0.5 and the segments are 0–50 and 54–204. A line too
  // short for its gaps gets scale 0.
  const double available = std::max(lineWidth - gap * (n > 0 ? double(n - 1) : 0), 0.0);
  scale = total > 0 ? available / total : 0;
  double x = lineMinX;
  for (const Column& c : columns) {
    segments.push_back({x, x + scale * std::max(c.width, 0.0)});
    x = segments.back().maxX + gap;
  }
  // Must follow the loop above, because position() reads the finished segments.
  visible = {position(viewport.minX, lineMinX), position(viewport.maxX, lineMinX)};
  if (pinnedCount > 0 && n > 0) {
    pinnedVisible = Span{segments.front().minX, position(columns.front().minX + std::max(pinnedExtent, 0.0), lineMinX)};
  }
}

// A canvas x on the line; an x in a canvas gap lands proportionally in the
// track gap between the two segments.
double NavigatorLineGeometry::position(double x, double lineMinX) const {
  if (segments.empty()) return lineMinX;
  for (size_t i = 0; i < columns.size(); ++i) {
    const Column& c = columns[i];
    if (x <= c.minX) {
      if (i == 0) return segments.front().minX;
      const double end = columns[i - 1].maxX();
      const double canvasGap = c.minX - end;
      // With canvas columns 0–100 and 120–420 on those segments, x = 110 gives t = 0.5 and lands
      // at 50 + 0.5 * 4 = 52. Columns without a gap between them use 1, the start of the next
      // segment.
      const double t = canvasGap > 0 ? std::clamp((x - end) / canvasGap, 0.0, 1.0) : 1;
      return segments[i - 1].maxX + t * (segments[i].minX - segments[i - 1].maxX);
    }
    if (x < c.maxX()) return segments[i].minX + scale * (x - c.minX);
  }
  return segments.back().maxX;
}

NavigatorLineGeometry::Span NavigatorLineGeometry::visibleFor(size_t index) const {
  // Pinned columns are measured against their own visible area, the others against the viewport.
  if (index < size_t(pinnedCount) && pinnedVisible) return *pinnedVisible;
  return visible;
}

bool NavigatorLineGeometry::showsEverything() const {
  for (size_t i = 0; i < segments.size(); ++i) {
    const Span shown = visibleFor(i);
    // Half a point of tolerance absorbs rounding. Without segments the answer is true.
    if (shown.minX > segments[i].minX + 0.5 || shown.maxX < segments[i].maxX - 0.5) return false;
  }
  return true;
}

double NavigatorLineGeometry::boundaryOf(size_t index) const {
  // The last boundary is the segment's own right edge; the others lie mid-gap.
  if (index + 1 >= segments.size()) return segments[index].maxX;
  return segments[index].maxX + (segments[index + 1].minX - segments[index].maxX) / 2;
}

double NavigatorLineGeometry::reachOf(size_t index) const {
  // A third of the narrower neighbour, at most 6 and at least 1, so grabbing zones don't swallow
  // narrow segments: widths 12 and 150 give 4.
  double reach = std::min(segments[index].width() / 3, kBoundaryReach);
  if (index + 1 < segments.size()) reach = std::min(reach, segments[index + 1].width() / 3);
  return std::max(reach, 1.0);
}

std::optional<size_t> NavigatorLineGeometry::boundaryAt(double x) const {
  return nearestBoundary(
      segments.size(), x, [this](size_t i) { return boundaryOf(i); }, [this](size_t i) { return reachOf(i); });
}

std::optional<size_t> NavigatorLineGeometry::segmentAt(double x) const { return spanContaining(segments, x); }

std::optional<size_t> NavigatorLineGeometry::spanContaining(const std::vector<Span>& spans, double x) {
  for (size_t i = 0; i < spans.size(); ++i) {
    // Spans exclude their right edge, so an x shared by touching spans belongs to the right one.
    if (spans[i].contains(x)) return i;
  }
  return std::nullopt;
}

}  // namespace orvane
