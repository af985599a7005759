/*
 * Chooses a converter for a polygon and implements the aliased one, which paints whole pixels
 * between pairs of crossings. The mode goes through anti_alias_mode_for before the polygon is
 * built, since the mode settles the scale; scan_convert then only dispatches. The aliased
 * converter checks the extent, limits the rows to visit, and takes crossings from the scanline in
 * rising row order. Under unbounded operators it also clears what the spans leave uncovered.
 */
#include "engine/raster/scan_convert.h"

#include <algorithm>
#include <cmath>

#include "engine/raster/raster_fatal.h"

namespace plinket::raster {
namespace {

const Pixel kTransparent{0, PixelFormat::abgr};

int32_t clamp_int(int64_t v, int64_t lo, int64_t hi) { return int32_t(std::clamp(v, lo, hi)); }

}  // namespace

AntiAliasMode anti_alias_mode_for(AntiAliasMode mode, PixelFormat target) {
  // An alpha1 pixel is either on or off, so it could not hold partial coverage.
  if (target == PixelFormat::alpha1) return AntiAliasMode::none;
  const uint8_t v = uint8_t(mode) & 3;
  if (v == 0) return AntiAliasMode::none;
  return v == 3 ? AntiAliasMode::coverage_mask : AntiAliasMode::sparse_spans;
}

CompositePrecision composite_precision_for(CompositeOperator op, CompositePrecision requested) {
  return composite_operator_needs_float(op) ? CompositePrecision::floating : requested;
}

bool raster_check_dimensions(const Polygon& p, int32_t width, int32_t height, double scale) {
  if (!std::isfinite(p.left) || !std::isfinite(p.top) || !std::isfinite(p.right) || !std::isfinite(p.bottom)) {
    raster_fatal("invalid polygon dimensions. this is a bug, please report it");
  }
  if (!std::isfinite(scale) || scale < 1) raster_fatal("invalid value for scale. this is a bug, please report it");
  if (width < 1 || height <= 0) raster_fatal("invalid box width or height. this is a bug, please report it");
  if (p.right <= 0 || p.bottom <= 0) return false;
  // Limiting the value before the cast matters because converting an out-of-range double to
  // int32_t is undefined.
  const auto to_int = [](double v) { return int32_t(std::clamp(v, -2147483648.0, 2147483647.0)); };
  // Rounding outwards keeps thin shapes: left 1 and right 3 at scale 4 give pixels 0 to 1, a width
  // of one.
  const int32_t left_px = to_int(std::floor(p.left / scale)), right_px = to_int(std::ceil(p.right / scale));
  const int32_t top_px = to_int(std::floor(p.top / scale)), bottom_px = to_int(std::ceil(p.bottom / scale));
  if (right_px < left_px || bottom_px < top_px) {
    raster_fatal("negative polygon width or height. this is a bug, please report it");
  }
  // Equal bounds mean an empty extent: left and right both 8 at scale 4 give 2 and 2.
  if (right_px == left_px || bottom_px == top_px || right_px < 0 || bottom_px < 0) return false;
  return width > left_px && height > top_px;
}

Result<void> polygon_fill_aliased(Allocator allocator, RasterSurface& surface, const Pattern& pattern,
                                  Polygon& polygon, FillRule rule, CompositeOperator op, CompositePrecision precision) {
  if (!raster_check_dimensions(polygon, surface.width, surface.height, 1)) return {};
  precision = composite_precision_for(op, precision);
  const int32_t w = surface.width, h = surface.height;
  const bool unbounded = composite_operator_is_unbounded(op);
  int32_t first = 0, last = h - 1;
  // Unbounded operators change pixels outside the shape as well, so they keep the full range of
  // rows.
  if (!unbounded) {
    first = clamp_int(int64_t(std::floor(polygon.top)), 0, h - 1);
    last = std::max(first, clamp_int(int64_t(std::ceil(polygon.bottom)), INT32_MIN, h - 1));
  }
  auto scan = scanline_init(polygon, allocator);
  if (!scan) return fail(scan.error());
  for (int32_t y = first; y <= last; y++) {
    const size_t n = scanline_crossings(*scan, y, rule);
    int32_t painted_to = 0;  // unbounded operators clear what no span covers
    // A last crossing without a partner bounds no span and is ignored.
    for (size_t i = 0; i + 1 < n; i += 2) {
      const int32_t start = std::max(scan->crossings[i].x, 0);
      if (start >= w) break;
      // The end is exclusive: crossings 2 and 5 paint columns 2, 3 and 4.
      const int32_t end = std::max(start, std::min(scan->crossings[i + 1].x, w));
      if (end <= start) continue;
      // Clears the gap before the span. In a row of width 10 with spans 2 to 4 and 6 to 8, this
      // clears columns 0–1 and 4–5, and the call after the loop clears 8–9.
      if (unbounded && start > painted_to) raster_surface_paint_span(surface, painted_to, y, size_t(start - painted_to), kTransparent);
      composite_span(op, surface, pattern, start, y, size_t(end - start), precision);
      if (unbounded) painted_to = std::max(painted_to, end);
    }
    if (unbounded && painted_to < w) raster_surface_paint_span(surface, painted_to, y, size_t(w - painted_to), kTransparent);
  }
  scanline_deinit(*scan, allocator);
  return {};
}

Result<void> scan_convert(AntiAliasMode mode, Allocator allocator, RasterSurface& surface, const Pattern& pattern,
                          Polygon& polygon, FillRule rule, CompositeOperator op, CompositePrecision precision) {
  switch (mode) {
    case AntiAliasMode::none: return polygon_fill_aliased(allocator, surface, pattern, polygon, rule, op, precision);
    case AntiAliasMode::coverage_mask: return mask_fill(4, allocator, surface, pattern, polygon, rule, op, precision);
    // The unnamed mode value 2 ends up here too.
    default: return rasterize_spans(allocator, surface, pattern, polygon, rule, op, precision);
  }
}

}  // namespace plinket::raster
