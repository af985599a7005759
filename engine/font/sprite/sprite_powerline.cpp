/*
 * Draws corner triangles and separator glyphs as filled or stroked paths. Simple polygons go
 * straight to the shared fill and stroke helpers, while round shapes and closed outlines build a
 * path in a drawing context that must be released on success and failure alike. Several mirrored
 * glyphs reuse their twin's drawing and flip the canvas afterwards, only if the drawing succeeded.
 * Codes a function does not know leave the canvas untouched and count as success.
 */
#include "engine/font/sprite/sprite_powerline.h"

#include <algorithm>

#include "engine/font/sprite/sprite_canvas.h"
#include "engine/font/sprite/sprite_primitives.h"

namespace plinket::font {

using raster::Point;
using raster::SpriteCanvas;

namespace {

// The usual handle length for approximating a quarter circle of radius 1 with one cubic curve, 4/3
// · (√2 − 1); it is multiplied by the radius.
constexpr double kQuarterCircle = 0.5522847498307935;

Result<void> half_disc(SpriteCanvas& canvas, double w, double h) {
  // The radius is limited by both sides. A 10 × 20 cell gives r = 10 and two curves that meet at
  // mid-height; a 6 × 20 cell gives r = 6 and a straight part from row 6 to row 14. In a cell
  // wider than h / 2 the shape reaches only to x = r.
  const double r = std::min(w, h / 2), c = r * kQuarterCircle;
  raster::DrawContext ctx = sprite_context(canvas, 1);
  raster::Path& p = ctx.path;
  const Allocator a = ctx.allocator;
  // Each step runs only if the one before succeeded, so the first error is kept and control still
  // reaches the release of the context below.
  Result<void> res = raster::path_move_to(p, a, 0, 0);
  if (res) res = raster::path_curve_to(p, a, c, 0, r, r - c, r, r);
  if (res) res = raster::path_line_to(p, a, r, h - r);
  if (res) res = raster::path_curve_to(p, a, r, h - r + c, c, h, 0, h);
  if (res) res = raster::path_close(p, a);
  if (res) res = raster::draw_context_fill(ctx);
  raster::draw_context_deinit(ctx);
  return res;
}

// The curves end one pixel in from the left edge; short runs carry the line on.
Result<void> half_circle(SpriteCanvas& canvas, double w, double h, double t) {
  const double r = std::min(w, h / 2), c = r * kQuarterCircle;
  raster::DrawContext ctx = sprite_context(canvas, t);
  raster::Path& p = ctx.path;
  const Allocator a = ctx.allocator;
  Result<void> res = raster::path_move_to(p, a, 0, 0);
  if (res) res = raster::path_line_to(p, a, 1, 0);
  if (res) res = raster::path_curve_to(p, a, c, 0, r, r - c, r, r);
  if (res) res = raster::path_line_to(p, a, r, h - r);
  if (res) res = raster::path_curve_to(p, a, r, h - r + c, c, h, 1, h);
  // The path is left open here, so no line is drawn down the left edge.
  if (res) res = raster::path_line_to(p, a, 0, h);
  if (res) res = sprite_stroke_outline(canvas, p, sprite_stroke_options(t));
  raster::draw_context_deinit(ctx);
  return res;
}

// Strokes a closed polygon. Closing the path adds the side from the last point back to the first,
// so callers list each corner once.
Result<void> outline(SpriteCanvas& canvas, std::initializer_list<Point> points, double t) {
  raster::DrawContext ctx = sprite_context(canvas, t);
  Result<void> res = sprite_path_polyline(ctx, points.begin(), points.size());
  if (res) res = raster::path_close(ctx.path, ctx.allocator);
  if (res) res = sprite_stroke_outline(canvas, ctx.path, sprite_stroke_options(t));
  raster::draw_context_deinit(ctx);
  return res;
}

// `drawn` is an argument, so the drawing has already happened when this runs. An error passes
// through without a flip, and otherwise the flip's own result is returned.
Result<void> then_flip(Result<void> drawn, SpriteCanvas& canvas) {
  if (!drawn) return drawn;
  return sprite_canvas_flip_horizontal(canvas);
}

// Two pieces with a gap of t between them, each narrowing from the full width at its outer edge to
// half the width at the gap. For 10 × 20 and t = 2 the upper one ends at row 9 and the lower one
// begins at row 11.
Result<void> split_arrow(SpriteCanvas& c, double w, double h, double t) {
  if (auto r = sprite_fill_polygon(c, {{0, 0}, {w, 0}, {w / 2, h / 2 - t / 2}, {0, h / 2 - t / 2}}); !r) return r;
  return sprite_fill_polygon(c, {{0, h}, {w, h}, {w / 2, h / 2 + t / 2}, {0, h / 2 + t / 2}});
}

}  // namespace

Result<void> sprite_draw_triangle(uint32_t code, SpriteCanvas& c, uint32_t, uint32_t, const FontMetrics& m) {
  const double w = m.cell_width, h = m.cell_height;
  // In code order the right angle sits lower right, lower left, upper left and upper right.
  switch (code) {
    case 0x25E2: return sprite_fill_polygon(c, {{0, h}, {w, h}, {w, 0}});
    case 0x25E3: return sprite_fill_polygon(c, {{0, 0}, {0, h}, {w, h}});
    case 0x25E4: return sprite_fill_polygon(c, {{0, 0}, {0, h}, {w, 0}});
    case 0x25E5: return sprite_fill_polygon(c, {{0, 0}, {w, h}, {w, 0}});
    default: return {};
  }
}

Result<void> sprite_draw_triangle_outline(uint32_t code, SpriteCanvas& c, uint32_t, uint32_t, const FontMetrics& m) {
  const double w = m.cell_width, h = m.cell_height, t = m.box_thickness;
  // The corner order differs from the filled set: 0x25F8 outlines the shape of 0x25E4, 0x25F9 that
  // of 0x25E5, 0x25FA that of 0x25E3 and 0x25FF that of 0x25E2.
  switch (code) {
    case 0x25F8: return outline(c, {{0, 0}, {0, h}, {w, 0}}, t);
    case 0x25F9: return outline(c, {{0, 0}, {w, h}, {w, 0}}, t);
    case 0x25FA: return outline(c, {{0, 0}, {0, h}, {w, h}}, t);
    case 0x25FF: return outline(c, {{0, h}, {w, h}, {w, 0}}, t);
    default: return {};
  }
}

Result<void> sprite_draw_powerline(uint32_t code, SpriteCanvas& c, uint32_t width, uint32_t height,
                                   const FontMetrics& m) {
  // Takes the drawing size, not the cell size, for the shapes, but the line thickness still comes
  // from the metrics.
  const double w = width, h = height, t = m.box_thickness;
  switch (code) {
    case 0xE0B0: return sprite_fill_polygon(c, {{0, 0}, {w, h / 2}, {0, h}});
    case 0xE0B1: return sprite_stroke_polyline(c, {{0, 0}, {w, h / 2}, {0, h}}, t);
    // This filled twin is written with mirrored points and needs no flip, unlike the stroked one
    // below.
    case 0xE0B2: return sprite_fill_polygon(c, {{w, 0}, {0, h / 2}, {w, h}});
    case 0xE0B3: return then_flip(sprite_stroke_polyline(c, {{0, 0}, {w, h / 2}, {0, h}}, t), c);
    case 0xE0B4: return half_disc(c, w, h);
    case 0xE0B5: return half_circle(c, w, h, t);
    case 0xE0B6: return then_flip(half_disc(c, w, h), c);
    case 0xE0B7: return then_flip(half_circle(c, w, h, t), c);
    case 0xE0B8: return sprite_fill_polygon(c, {{0, 0}, {w, h}, {0, h}});
    case 0xE0BA: return sprite_fill_polygon(c, {{w, 0}, {w, h}, {0, h}});
    case 0xE0BC: return sprite_fill_polygon(c, {{0, 0}, {w, 0}, {0, h}});
    case 0xE0BE: return sprite_fill_polygon(c, {{0, 0}, {w, 0}, {w, h}});
    // Each pair shares one line because its filled neighbours 0xE0B8 and 0xE0BE have the same
    // slanted edge, top left to bottom right. The next pair does the same for the rising edge of
    // 0xE0BA and 0xE0BC.
    case 0xE0B9:
    case 0xE0BF: sprite_draw_diagonal_down(m, c); return {};
    case 0xE0BB:
    case 0xE0BD: sprite_draw_diagonal_up(m, c); return {};
    case 0xE0D2: return split_arrow(c, w, h, t);
    case 0xE0D4: return then_flip(split_arrow(c, w, h, t), c);
    default: return {};
  }
}

}  // namespace plinket::font
