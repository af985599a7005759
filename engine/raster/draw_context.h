// Everything one drawing needs in one record: the target, a path built in
// place, the paint, the stroke settings and the compositing choices. Fill
// and stroke read it without consuming the path, so a caller may fill and
// then stroke one path.
#pragma once

#include <cstdint>
#include <span>

#include "engine/base/allocator.h"
#include "engine/base/error.h"
#include "engine/raster/fill.h"
#include "engine/raster/path.h"
#include "engine/raster/pattern.h"
#include "engine/raster/raster_surface.h"
#include "engine/raster/stroke.h"

namespace plinket::raster {

struct DrawContext {
  Allocator allocator;
  Path path;
  RasterSurface* surface = nullptr;
  Pattern pattern{PatternKind::opaque_pixel, {0xff000000, PixelFormat::abgr}};
  std::span<const double> dashes;
  double dash_offset = 0;
  double line_width = 2;
  double miter_limit = 10;
  double tolerance = 0.1;
  Transform transform;  // the stroke's: pen, faces, dash lengths
  AntiAliasMode anti_alias = AntiAliasMode::sparse_spans;
  DitherType dither = DitherType::none;
  FillRule fill_rule = FillRule::non_zero;
  bool hairline = false;
  LineCap line_cap = LineCap::butt;
  LineJoin line_join = LineJoin::miter;
  CompositeOperator op = CompositeOperator::src_over;
  CompositePrecision precision = CompositePrecision::integer;
};

// The pattern drawn with: with a dither set, a pixel or gradient pattern
// wrapped in a dither for the target's channel depth.
Pattern draw_context_pattern(const DrawContext& context);

Result<void> draw_context_fill(DrawContext& context);
Result<void> draw_context_stroke(DrawContext& context);
// Frees the path's nodes; not the surface or the pattern.
void draw_context_deinit(DrawContext& context);

}  // namespace plinket::raster
