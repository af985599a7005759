// The sparse-spans converter: 4 × 4 samples a pixel, the coverage of a
// pixel row gathered over its four sample rows, then composited as runs of
// equal coverage, so that a fully covered run of any length is one call.
#include <algorithm>
#include <cmath>

#include "engine/raster/raster_fatal.h"
#include "engine/raster/scan_convert.h"
#include "engine/raster/sparse_coverage.h"

namespace plinket::raster {
namespace {

const Pixel kTransparent{0, PixelFormat::abgr};
constexpr int32_t kScale = 4;

int32_t clamp_int(double v, int32_t lo, int32_t hi) {
  // The negated comparison sends NaN to `lo` too, so the cast below only meets values between the
  // limits.
  if (!(v > lo)) return lo;
  if (v > hi) return hi;
  return int32_t(v);
}

// Unbounded operators clear the uncovered pixels of the band too, as the
// other converters do outside the shape.
void flush(SparseCoverage& row, RasterSurface& surface, const Pattern& pattern, int32_t xs, int32_t y,
           CompositeOperator op, CompositePrecision precision) {
  const int64_t w = surface.width;
  // Pixels from `stop` to the capacity count as uncovered; they need work only under an unbounded
  // operator, after the loop.
  const uint32_t stop = std::min(row.end, row.capacity);
  // Only the first entry of a run is read, then `start` jumps by the run's length to the next one.
  for (uint32_t start = 0; start < stop; start += coverage_buffer_run_length(row, start)) {
    const int32_t x = int32_t(xs + int64_t(start));
    const size_t length = size_t(std::min<int64_t>(coverage_buffer_run_length(row, start), std::max<int64_t>(w - x, 0)));
    // The count is out of 16 samples: 16 is composited without a mask, and lower counts become the
    // mask 16 * c - 1, so 8 gives 127 and 15 gives 239.
    const uint32_t c = std::min<uint32_t>(row.coverage[start], 16);
    if (c == 16) composite_span(op, surface, pattern, x, y, length, precision);
    else if (c > 0) composite_mask_span(op, surface, pattern, x, y, length, precision, uint8_t(16 * c - 1));
    else if (composite_operator_is_unbounded(op)) raster_surface_paint_span(surface, x, y, length, kTransparent);
  }
  if (composite_operator_is_unbounded(op) && stop < row.capacity) {
    raster_surface_paint_span(surface, int32_t(xs + int64_t(stop)), y, row.capacity - stop, kTransparent);
  }
  // The same buffer serves the next pixel row, so its counts must start from nothing again.
  coverage_buffer_reset(row);
}

// Row ye belongs to the band but column xe does not, matching the caller's loop up to ye and its
// buffer of xe - xs pixels. What lies inside the band is left to flush.
void clear_outside_band(RasterSurface& s, int32_t xs, int32_t xe, int32_t ys, int32_t ye) {
  for (int32_t y = 0; y < s.height; y++) {
    if (y < ys || y > ye) {
      raster_surface_paint_span(s, 0, y, size_t(s.width), kTransparent);
      continue;
    }
    if (xs > 0) raster_surface_paint_span(s, 0, y, size_t(xs), kTransparent);
    if (xe < s.width) raster_surface_paint_span(s, xe, y, size_t(s.width - xe), kTransparent);
  }
}

}  // namespace

Result<void> rasterize_spans(Allocator allocator, RasterSurface& surface, const Pattern& pattern, Polygon& polygon,
                             FillRule rule, CompositeOperator op, CompositePrecision precision) {
  // This must come first: the clamps below count on finite bounds and a box of at least one pixel.
  // A polygon that misses the surface returns success and leaves it untouched.
  if (!raster_check_dimensions(polygon, surface.width, surface.height, kScale)) return {};
  precision = composite_precision_for(op, precision);
  const int32_t w = surface.width, h = surface.height;
  // Sample bounds become pixel bounds: left 10 and right 21 give floor(2.5) = 2 and ceil(5.25) =
  // 6, so columns 2 to 5. The last row is inclusive, hence its limit h - 1 where xe is limited by
  // w.
  const int32_t ys = clamp_int(std::floor(polygon.top / kScale), 0, h - 1);
  const int32_t ye = std::max(ys, clamp_int(std::ceil(polygon.bottom / kScale), INT32_MIN, h - 1));
  const int32_t xs = clamp_int(std::floor(polygon.left / kScale), 0, w - 1);
  const int32_t xe = std::max(xs, clamp_int(std::ceil(polygon.right / kScale), INT32_MIN, w));
  if (xe - xs <= 0) raster_fatal("invalid mask dimensions. this is a bug, please report it");

  auto made = coverage_buffer_init(allocator, uint32_t(xe - xs));
  if (!made) return fail(made.error());
  SparseCoverage row = *made;
  auto scan = scanline_init(polygon, allocator);
  if (!scan) {
    coverage_buffer_deinit(row, allocator);
    return fail(scan.error());
  }
  // Clearing waits until both allocations have succeeded, so running out of memory in them leaves
  // the surface unchanged.
  if (composite_operator_is_unbounded(op)) clear_outside_band(surface, xs, xe, ys, ye);

  // The band's width in samples. Positions are 64-bit and relative to xs, so shifting a crossing
  // near the int32 limits does not overflow.
  const int64_t band = int64_t(row.capacity) * kScale;
  for (int32_t r = ys; r <= ye; r++) {
    for (int32_t k = 0; k < kScale; k++) {
      // Sample rows 4r to 4r + 3 are asked for in rising order, because the scanline only moves
      // forward through its event rows.
      const size_t n = scanline_crossings(*scan, int32_t(int64_t(r) * kScale + k), rule);
      int64_t previous_end = 0;
      for (size_t i = 0; i + 1 < n; i += 2) {
        // Starting at 0, previous_end cuts a span at the band's left edge; later it keeps a sample
        // from being counted twice in one row.
        const int64_t start = std::max(int64_t(scan->crossings[i].x) - int64_t(xs) * kScale, previous_end);
        // Crossings are sorted by x, so the spans that follow begin beyond the band as well.
        if (start >= band) break;
        const int64_t end = std::max(start, std::min(int64_t(scan->crossings[i + 1].x) - int64_t(xs) * kScale, band));
        if (end > start) {
          coverage_buffer_add_span(row, start, end);
          previous_end = end;
        }
      }
    }
    flush(row, surface, pattern, xs, r, op, precision);
  }
  scanline_deinit(*scan, allocator);
  coverage_buffer_deinit(row, allocator);
  return {};
}

}  // namespace plinket::raster
