// Hairline strokes: every segment one pixel wide whatever the width, either
// stepped (Bresenham) for aliased drawing or split between two pixels by
// coverage; dashes cut the polylines with no caps or joins.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/raster/hairline.h"
#include "engine/raster/stroke_geometry.h"

namespace plinket::raster {

namespace {

// Halves round away from zero: 2.5 gives 3 and -2.5 gives -3. The clamp comes before the cast
// because converting a double outside the int64_t range is undefined; it also lets the difference
// of two results fit.
int64_t round_px(double v) {
  const double r = std::round(v);
  return int64_t(std::clamp(r, -4.0e18, 4.0e18));
}

// The context behind the callbacks: the subpath walk calls on_subpath, which draws the polyline
// itself or sends it through the dash splitter to on_piece. Both routes end in polyline and
// segment.
struct Hairline {
  RasterSurface& surface;
  const Pattern& pattern;
  CompositeOperator op;
  CompositePrecision precision;
  bool stepped;
  Allocator allocator;
  std::span<const double> dashes;
  double dash_offset;
  bool dashing;
  LinearMap inverse;

  bool inside(int64_t x, int64_t y) const { return x >= 0 && y >= 0 && x < surface.width && y < surface.height; }

  // Just the first pixel is tested, so a caller passing a longer run must clip it first, as
  // segment does for horizontal lines.
  void full(int64_t x, int64_t y, int64_t count = 1) {
    if (inside(x, y)) composite_span(op, surface, pattern, int32_t(x), int32_t(y), size_t(count), precision);
  }

  void partial(int64_t x, int64_t y, uint32_t coverage) {
    if (inside(x, y)) composite_mask_span(op, surface, pattern, int32_t(x), int32_t(y), 1, precision, uint8_t(coverage));
  }

  // Plots along the major axis; `swap` says the major axis is y.
  void plot_major(int64_t major, int64_t minor, bool swap, uint32_t coverage) {
    const int64_t x = swap ? minor : major, y = swap ? major : minor;
    if (coverage >= 255) full(x, y);
    else if (coverage > 0) partial(x, y, coverage);
  }

  void segment(Point a, Point b) {
    int64_t x0 = round_px(a.x), y0 = round_px(a.y), x1 = round_px(b.x), y1 = round_px(b.y);
    const int64_t w = surface.width, h = surface.height;
    const bool some_x = (x0 >= 0 && x0 < w) || (x1 >= 0 && x1 < w);
    const bool some_y = (y0 >= 0 && y0 < h) || (y1 >= 0 && y1 < h);
    if (!some_x || !some_y) return;
    // With equal x, some_x has already shown the column to be on the surface, so clamping y is
    // enough to keep the loop to visible rows.
    if (x0 == x1) {
      const int64_t from = std::clamp<int64_t>(std::min(y0, y1), 0, h - 1), to = std::clamp<int64_t>(std::max(y0, y1), 0, h - 1);
      for (int64_t y = from; y <= to; y++) full(x0, y);
      return;
    }
    if (y0 == y1) {
      const int64_t from = std::clamp<int64_t>(std::min(x0, x1), 0, w - 1), to = std::clamp<int64_t>(std::max(x0, x1), 0, w - 1);
      full(from, y0, to - from + 1);
      return;
    }
    // Exchanging the axes makes the loops advance one pixel at a time along the longer one,
    // leaving no gaps; plot_major exchanges them back. The second swap makes x0 the smaller, and
    // `step` carries the direction of the minor axis.
    const bool swap = std::llabs(y1 - y0) > std::llabs(x1 - x0);
    if (swap) {
      std::swap(x0, y0);
      std::swap(x1, y1);
    }
    if (x0 > x1) {
      std::swap(x0, x1);
      std::swap(y0, y1);
    }
    const int64_t major = x1 - x0, minor = std::llabs(y1 - y0), step = y1 > y0 ? 1 : -1;
    if (stepped) {
      // From (0, 0) to (4, 2) the error starts at 0 and alternates between 0 and 4, giving y = 0,
      // 0, 1, 1, 2.
      int64_t error = 2 * minor - major, y = y0;
      for (int64_t x = x0; x <= x1; x++) {
        plot_major(x, y, swap, 255);
        if (error > 0) {
          y += step;
          error += 2 * minor - 2 * major;
        } else {
          error += 2 * minor;
        }
      }
      return;
    }
    plot_major(x0, y0, swap, 255);
    // The slope as a 16-bit fraction: minor 1 over major 4 gives 16384. A true diagonal would need
    // 65536, so it takes 65535 instead.
    const uint32_t gradient = minor == major ? 65535 : uint32_t((minor * 65536) / major);
    uint32_t accumulator = 0;
    int64_t y = y0;
    for (int64_t x = x0 + 1; x < x1; x++) {
      accumulator += gradient;
      if (accumulator > 0xFFFF) {
        accumulator &= 0xFFFF;
        y += step;
      }
      // The top 8 bits split a total of 255 between two neighbours. At a slope of 1/4 the first
      // inner pixel has an accumulator of 16384, so c = 64 and the coverages are 191 and 64.
      const uint32_t c = accumulator >> 8;
      plot_major(x, y, swap, 255 - c);
      plot_major(x, y + step, swap, c);
    }
    plot_major(x1, y1, swap, 255);
  }

  Result<void> polyline(const Growable<StrokePoint>& pts) {
    // A lone point has no segment and would otherwise draw nothing; an empty list does draw
    // nothing.
    if (pts.length == 1) {
      full(round_px(pts.data[0].p.x), round_px(pts.data[0].p.y));
      return {};
    }
    for (size_t i = 0; i + 1 < pts.length; i++) segment(pts.data[i].p, pts.data[i + 1].p);
    return {};
  }

  static Result<void> on_piece(void* context, const Growable<StrokePoint>& pts, Point) {
    return static_cast<Hairline*>(context)->polyline(pts);
  }

  static Result<void> on_subpath(void* context, const Growable<StrokePoint>& pts, bool closed) {
    Hairline& h = *static_cast<Hairline*>(context);
    if (h.dashing && pts.length >= 2) {
      bool whole = false;
      // Success with `whole` unset means the dash pieces have been dealt with, so the function
      // returns. With `whole` set, control falls through to solid drawing.
      if (auto r = stroke_dash_subpath(h.allocator, pts, closed, h.inverse, h.dashes, h.dash_offset, {&h, on_piece}, &whole);
          !r || !whole) {
        return r;
      }
    }
    if (auto r = h.polyline(pts); !r) return r;
    // The closing edge is not among the pairs that polyline visits, so it is added here.
    if (closed && pts.length >= 2) h.segment(pts.back().p, pts.data[0].p);
    return {};
  }
};

}  // namespace

Result<void> hairline_plot(Allocator allocator, RasterSurface& surface, const Pattern& pattern, const PathNode* nodes,
                           size_t node_count, const StrokeOptions& options) {
  const bool stepped = (uint8_t(options.anti_alias) & 3) == 0;
  Hairline h{surface,
             pattern,
             options.op,
             composite_precision_for(options.op, options.precision),
             stepped,
             allocator,
             options.dashes,
             options.dash_offset,
             DashState::usable(options.dashes),
             linear_inverse(options.transform)};
  // The floor of 0.001 also replaces a NaN tolerance, since fmax returns its other operand then.
  return stroke_walk_subpaths(allocator, nodes, node_count, std::fmax(options.tolerance, 0.001), {&h, Hairline::on_subpath});
}

}  // namespace plinket::raster
