// Filling the inside of a closed path: the path is flattened into a polygon
// at the converter's scale and scan-converted with a fill rule.
#pragma once

#include <cstddef>

#include "engine/base/allocator.h"
#include "engine/base/error.h"
#include "engine/raster/path.h"
#include "engine/raster/pattern.h"
#include "engine/raster/raster_surface.h"
#include "engine/raster/scan_convert.h"

namespace plinket::raster {

struct FillOptions {
  double tolerance = 0.1;  // raised to at least 0.001
  AntiAliasMode anti_alias = AntiAliasMode::sparse_spans;
  FillRule rule = FillRule::non_zero;
  CompositeOperator op = CompositeOperator::src_over;
  CompositePrecision precision = CompositePrecision::integer;
};

// Every sub-path must be closed; nothing is drawn for no nodes.
Result<void> fill_plot(Allocator allocator, RasterSurface& surface, const Pattern& pattern, const PathNode* nodes,
                       size_t node_count, const FillOptions& options);

// A sub-path's first point and its two latest, as fill and stroke walk it.
struct ContourRing {
  Point first;
  Point recent[2];
  int count = 0;  // 0 to 3

  const Point& last() const { return count == 1 ? first : recent[count == 2 ? 0 : 1]; }
  void reset(Point p) {
    first = p;
    count = 1;
  }
  void push(Point p);
};

}  // namespace plinket::raster
