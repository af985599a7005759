/*
 * Lays the columns end to end on the track at a common scale and maps canvas positions to it with
 * the gaps removed. Hit tests on the result reuse the search helpers of the line style.
 */
#include "OrvaneApp/canvas/NavigatorLabelsGeometry.h"

#include <algorithm>
#include <cmath>

namespace orvane {

NavigatorLabelsGeometry::NavigatorLabelsGeometry(std::vector<Column> list, double minX, double trackWidth)
    : columns(std::move(list)), trackMinX(minX) {
  if (columns.empty()) {
    scale = trackWidth;
    return;
  }
  double total = 0;
  for (const Column& c : columns) total += c.width;
  // Widths 100 and 300 on a track of 200 give a scale of 0.5 and segments 50 and 150 long. The
  // floor of 1 avoids dividing by zero when all widths are zero.
  scale = trackWidth / std::max(total, 1.0);
  double x = trackMinX;
  for (const Column& c : columns) {
    segments.push_back({x, x + scale * c.width});
    x = segments.back().maxX;
  }
}

double NavigatorLabelsGeometry::compressed(double x, const std::vector<Column>& columns) {
  double length = 0;
  for (const Column& c : columns) {
    // Stopping early relies on columns sorted by x. With columns at 0–100 and 110–210, x = 105
    // gives 100 and x = 150 gives 100 + 40 = 140.
    if (c.minX >= x) break;
    length += std::min(x - c.minX, c.width);
    if (c.maxX() > x) break;
  }
  return length;
}

NavigatorLabelsGeometry::Span NavigatorLabelsGeometry::mapped(double minX, double width) const {
  double prefix = 0;
  for (const Column& c : columns) {
    // Counts each column starting before minX at full width, so minX should be a column's left
    // edge.
    if (!(c.minX < minX)) break;
    prefix += c.width;
  }
  return {trackMinX + scale * prefix, trackMinX + scale * (prefix + width)};
}

std::optional<size_t> NavigatorLabelsGeometry::boundaryAt(double x) const {
  return NavigatorLineGeometry::nearestBoundary(
      segments.size(), x, [this](size_t j) { return segments[j].maxX; }, [](size_t) { return kBoundaryReach; });
}

std::optional<size_t> NavigatorLabelsGeometry::columnAt(double x) const {
  return NavigatorLineGeometry::spanContaining(segments, x);
}

}  // namespace orvane
