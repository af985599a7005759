// The straight edges scan conversion works on, gathered from a path at the
// converter's scale (1 aliased, 4 anti-aliased), the sorted rows where the
// set of edges crossing a scanline changes, and the flattening of cubic
// curves into points.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/base/allocator.h"
#include "engine/base/error.h"
#include "engine/raster/growable.h"
#include "engine/raster/transform.h"

namespace plinket::raster {

// y0 ≠ y1, in path order (y0 < y1 runs downwards); x_top is the x of the end
// with the smaller y, slope the x change per unit of y.
struct PolygonEdge {
  double y0, y1, x_top, slope;
};

// The bounding box (scaled) means something only once there is an edge.
struct Polygon {
  Growable<PolygonEdge> edges;
  double scale = 1;
  double top = 0, bottom = 0, left = 0, right = 0;
};

// The edge from (x0, y0) to (x1, y1) in unscaled coordinates; a horizontal
// one adds nothing.
Result<void> polygon_add_edge(Polygon& polygon, Allocator allocator, double x0, double y0, double x1, double y1);
void polygon_deinit(Polygon& polygon, Allocator allocator);

// Distinct rounded edge ends, ascending; the caller frees them.
Result<Growable<int32_t>> polygon_edge_rows(const Polygon& polygon, Allocator allocator);

// Receives flattened points; fails by returning an error.
struct PointPlotter {
  void* context = nullptr;
  Result<void> (*plot)(void* context, Point point) = nullptr;
};

struct CurveFlattening {
  Point p0, p1, p2, p3;
  double tolerance = 0.1;
  const PointPlotter* plotter = nullptr;
};

// Delivers the start of every flat piece but the first (p0, the caller's
// current point), then p3.
Result<void> bezier_flatten(const CurveFlattening& curve);

}  // namespace plinket::raster
