// Scan conversion of a polygon into composited pixels by one of three
// converters: aliased (one sample at each pixel centre), sparse spans (4 × 4
// samples a pixel, each row's runs of equal coverage composited as runs) and
// a supersampled coverage mask composited row by row.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/base/allocator.h"
#include "engine/base/error.h"
#include "engine/raster/pattern.h"
#include "engine/raster/polygon.h"
#include "engine/raster/raster_surface.h"
#include "engine/raster/span_composite.h"

namespace plinket::raster {

// Only the low two bits count; 2 behaves as `sparse_spans`.
enum class AntiAliasMode : uint8_t {
  none = 0,
  sparse_spans = 1,
  coverage_mask = 3,
};

enum class FillRule : uint8_t {
  non_zero = 0,
  even_odd = 1,
};

// The converter a mode picks; alpha1 targets are always aliased.
AntiAliasMode anti_alias_mode_for(AntiAliasMode mode, PixelFormat target);

// `floating` for the operators only the float kernel has.
CompositePrecision composite_precision_for(CompositeOperator op, CompositePrecision requested);

// Whether the polygon's pixel extent meets [0, width) × [0, height). Ends the
// program on non-finite bounds, a scale below 1 or an empty box.
bool raster_check_dimensions(const Polygon& polygon, int32_t width, int32_t height, double scale);

// The polygon at scale 1.
Result<void> polygon_fill_aliased(Allocator allocator, RasterSurface& surface, const Pattern& pattern,
                                  Polygon& polygon, FillRule rule, CompositeOperator op, CompositePrecision precision);
// The polygon at scale 4.
Result<void> rasterize_spans(Allocator allocator, RasterSurface& surface, const Pattern& pattern, Polygon& polygon,
                             FillRule rule, CompositeOperator op, CompositePrecision precision);
Result<void> mask_fill(double scale, Allocator allocator, RasterSurface& surface, const Pattern& pattern,
                       Polygon& polygon, FillRule rule, CompositeOperator op, CompositePrecision precision);

// The converter of `mode` (already adjusted for the target) on a polygon
// built at its scale: 1 for `none`, else 4.
Result<void> scan_convert(AntiAliasMode mode, Allocator allocator, RasterSurface& surface, const Pattern& pattern,
                          Polygon& polygon, FillRule rule, CompositeOperator op, CompositePrecision precision);

// The shared scanline step: the crossings of sample row y (sampled at
// y + 0.5) that bound the spans, pairwise. The active edges are found again
// only at event rows, moved to the front of the polygon's edge array.
struct Scanline {
  Polygon* polygon = nullptr;
  Growable<int32_t> rows;
  size_t next_row = 0;
  size_t active = 0;
  bool started = false;
  struct Crossing {
    int32_t x;
    int32_t winding;
  };
  Crossing* crossings = nullptr;
  size_t crossing_capacity = 0;
};

Result<Scanline> scanline_init(Polygon& polygon, Allocator allocator);
void scanline_deinit(Scanline& scanline, Allocator allocator);
// The kept crossings of row y, in `scanline.crossings`; spans are the pairs
// (0, 1), (2, 3)... of the returned count.
size_t scanline_crossings(Scanline& scanline, int32_t y, FillRule rule);

}  // namespace plinket::raster
