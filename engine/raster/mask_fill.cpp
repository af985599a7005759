// The coverage-mask converter: spans painted into a supersampled mask at
// full value, the mask reduced in place to pixels, and each mask row
// composited as the coverage of the paint.
#include <algorithm>
#include <cmath>

#include "engine/raster/raster_fatal.h"
#include "engine/raster/scan_convert.h"

namespace plinket::raster {
namespace {

// A packed target gets a mask of its own format; the others get one byte per sample.
PixelFormat mask_format(PixelFormat target) {
  return pixel_format_is_packed(target) ? target : PixelFormat::alpha8;
}

uint32_t full_value(PixelFormat mask) {
  switch (mask) {
    case PixelFormat::alpha4: return 15;
    case PixelFormat::alpha2: return 3;
    case PixelFormat::alpha1: return 1;
    default: return 255;
  }
}

// std::clamp is undefined when hi is below lo, which an extent of 0 would cause with hi = -1, so
// hi is raised to lo.
int64_t clamp64(int64_t v, int64_t lo, int64_t hi) { return std::clamp(v, lo, std::max(lo, hi)); }

// Each pixel the sum of its s × s samples shifted right by 4 (alpha1: set
// when all are set), written over the start of the same buffer: a pixel
// never lands on a sample a later pixel still reads.
void reduce(RasterSurface& mask, int32_t s) {
  // Samples that do not fill a whole pixel are dropped by the division, which mask_fill relies on
  // for its one extra sample column or row.
  const int32_t w = mask.width / s, h = mask.height / s;
  const uint32_t full = full_value(mask.format);
  if (mask.format == PixelFormat::alpha8) {
    for (int32_t py = 0; py < h; py++) {
      for (int32_t px = 0; px < w; px++) {
        uint32_t sum = 0;
        for (int32_t sy = 0; sy < s; sy++) {
          const uint8_t* row = mask.buffer + size_t(py * s + sy) * size_t(mask.width) + size_t(px * s);
          for (int32_t sx = 0; sx < s; sx++) sum += row[sx];
        }
        // The shift is an average for s = 4: 16 samples of 255 sum to 4080 and give 255, and 8 of
        // them give 2040 and then 127.
        mask.buffer[size_t(py) * size_t(w) + size_t(px)] = uint8_t(sum >> 4);
      }
    }
    mask.width = w;
    mask.height = h;
    return;
  }
  for (int32_t py = 0; py < h; py++) {
    for (int32_t px = 0; px < w; px++) {
      uint32_t sum = 0, set = 0;
      for (int32_t sy = 0; sy < s; sy++) {
        for (int32_t sx = 0; sx < s; sx++) {
          const uint32_t v = raster_surface_get(mask, size_t(py * s + sy) * size_t(mask.width) + size_t(px * s + sx));
          sum += v;
          set += v == full;
        }
      }
      const uint32_t value = mask.format == PixelFormat::alpha1 ? (set == uint32_t(s * s) ? 1 : 0) : sum >> 4;
      // A second descriptor over the same buffer with the new row width. `mask` must keep the old
      // width until the loops end, because the sample indices above are computed from it.
      RasterSurface reduced = mask;
      reduced.width = w;
      raster_surface_set(reduced, size_t(py) * size_t(w) + size_t(px), value);
    }
  }
  mask.width = w;
  mask.height = h;
}

}  // namespace

Result<void> mask_fill(double scale, Allocator allocator, RasterSurface& surface, const Pattern& pattern,
                       Polygon& polygon, FillRule rule, CompositeOperator op, CompositePrecision precision) {
  if (!raster_check_dimensions(polygon, surface.width, surface.height, scale)) return {};
  precision = composite_precision_for(op, precision);
  // The bounds are divided by `scale` and multiplied back by `s`, so the scale has to be a whole
  // number for the mask to line up with the pixels.
  const int32_t s = int32_t(scale);
  const int64_t w = surface.width, h = surface.height;
  // An unbounded operator also changes pixels outside the shape, so its mask covers the whole
  // surface. Otherwise the bounds are rounded outwards to pixels: at scale 4, left 5 and right 9
  // give pixels 1 to 3.
  const bool unbounded = composite_operator_is_unbounded(op);
  int64_t left_px = 0, top_px = 0, right_px = w, bottom_px = h;
  if (!unbounded) {
    left_px = int64_t(std::floor(polygon.left / scale));
    top_px = int64_t(std::floor(polygon.top / scale));
    right_px = int64_t(std::ceil(polygon.right / scale));
    bottom_px = int64_t(std::ceil(polygon.bottom / scale));
  }
  // x0 and y0 are the first samples of a pixel, so each mask pixel matches one surface pixel. x1
  // and y1 are inclusive: pixels 1 to 3 at s = 4 give x0 = 4, x1 = 12 and 9 samples, which reduce
  // to 2 pixels. A polygon wholly to the right leaves one sample, hence zero width and nothing
  // composited.
  const int64_t x0 = clamp64(left_px * s, 0, w * s - 1), y0 = clamp64(top_px * s, 0, h * s - 1);
  const int64_t x1 = std::max(x0, std::min(right_px * s, w * s - 1));
  const int64_t y1 = std::max(y0, std::min(bottom_px * s, h * s - 1));
  // The limit leaves room for the + 1 below, as 2147483647 is the largest int32_t.
  if (uint64_t(x1 - x0) > 2147483646u || uint64_t(y1 - y0) > 2147483646u) {
    raster_fatal("invalid mask dimensions. this is a bug, please report it");
  }

  const PixelFormat format = mask_format(surface.format);
  auto made = raster_surface_init(allocator, int32_t(x1 - x0 + 1), int32_t(y1 - y0 + 1), {0, format});
  if (!made) return fail(made.error());
  RasterSurface mask = *made;
  size_t allocated = mask.buffer_length;
  auto scan = scanline_init(polygon, allocator);
  if (!scan) {
    // The mask is already allocated at this point and has to be released on this path too.
    raster_surface_deinit(mask, allocator);
    return fail(scan.error());
  }
  const Pixel full{full_value(format), format};
  for (int64_t y = y0; y <= y1; y++) {
    const size_t n = scanline_crossings(*scan, int32_t(y), rule);
    // Crossings are taken in pairs, the shape lying between the two of a pair; a leftover one
    // paints nothing.
    for (size_t i = 0; i + 1 < n; i += 2) {
      const int64_t a = scan->crossings[i].x, b = scan->crossings[i + 1].x;
      // Crossings run from left to right, so no later pair can reach the mask either.
      if (a > x1) break;
      const int64_t start = std::max<int64_t>(a - x0, 0);
      // Holding `end` at `start` or above keeps a pair that lies left of the mask from giving a
      // negative length.
      const int64_t end = std::max(start, std::min<int64_t>(b - x0, mask.width));
      if (end > start) raster_surface_paint_span(mask, int32_t(start), int32_t(y - y0), size_t(end - start), full);
    }
  }
  scanline_deinit(*scan, allocator);

  reduce(mask, s);
  // The storage shrinks in place when the allocator can; otherwise it keeps
  // its size until it is freed.
  const size_t reduced = pixel_format_is_packed(format)
                             ? (size_t(mask.width) * size_t(mask.height) * pixel_format_bits(format) + 7) / 8
                             : size_t(mask.width) * size_t(mask.height);
  if (reduced > 0 && allocator.resize(mask.buffer, allocated, 1, reduced)) allocated = reduced;
  // The mask's origin in surface pixels. A negative left_px is raised to 0, just as x0 was
  // clamped.
  const int32_t ox = unbounded ? 0 : int32_t(std::max<int64_t>(left_px, 0));
  const int32_t oy = unbounded ? 0 : int32_t(std::max<int64_t>(top_px, 0));
  const int32_t width = std::min<int32_t>(mask.width, surface.width - ox);
  const int32_t height = std::min<int32_t>(mask.height, surface.height - oy);
  for (int32_t row = 0; width >= 1 && row < height; row++) {
    const PixelSpan dst = raster_surface_span(surface, ox, oy + row, size_t(width));
    if (dst.count == 0) continue;
    // dst_in keeps its destination in proportion to the alpha of its source, so the first
    // operation scales the paint by the mask row. The second applies the caller's operator with
    // its default operands.
    CompositeOperation operations[2];
    operations[0].dst = composite_operand_of(pattern, ox, oy + row);
    operations[0].src.kind = CompositeOperandKind::pixel_span;
    operations[0].src.span = raster_surface_span(mask, 0, row, size_t(width));
    operations[0].op = CompositeOperator::dst_in;
    operations[1].op = op;
    composite_operations(dst, operations, 2, precision);
  }
  // The block must be freed with the size it has now, which is the shrunken one if the resize
  // succeeded.
  mask.buffer_length = allocated;
  raster_surface_deinit(mask, allocator);
  return {};
}

}  // namespace plinket::raster
