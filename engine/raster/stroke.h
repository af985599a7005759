// Stroking a path: every sub-path widened into a band of the line width,
// with joins at its corners, caps at its open ends and an optional dash
// pattern, then filled with the non-zero rule; or, in hairline mode, every
// segment drawn one pixel wide. The pen, the faces and the dash lengths
// follow the stroke's transform, so a scaled transform gives elliptical pens.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "engine/base/allocator.h"
#include "engine/base/error.h"
#include "engine/raster/path.h"
#include "engine/raster/pattern.h"
#include "engine/raster/raster_surface.h"
#include "engine/raster/scan_convert.h"

namespace plinket::raster {

enum class LineCap : uint8_t {
  butt = 0,
  round = 1,
  square = 2,
};

enum class LineJoin : uint8_t {
  miter = 0,
  round = 1,
  bevel = 2,
};

struct StrokeOptions {
  std::span<const double> dashes;  // user units: on, off, on, off...
  double dash_offset = 0;
  double line_width = 2;
  double miter_limit = 10;
  double tolerance = 0.1;  // raised to at least 0.001
  Transform transform;     // only its linear part counts
  AntiAliasMode anti_alias = AntiAliasMode::sparse_spans;
  LineCap cap = LineCap::butt;
  LineJoin join = LineJoin::miter;
  CompositeOperator op = CompositeOperator::src_over;
  CompositePrecision precision = CompositePrecision::integer;
  bool hairline = false;
};

Result<void> stroke_plot(Allocator allocator, RasterSurface& surface, const Pattern& pattern, const PathNode* nodes,
                         size_t node_count, const StrokeOptions& options);

}  // namespace plinket::raster
