/*
 * Draws underlines, strikethrough, overline and cursor shapes from the positions and thicknesses
 * in FontMetrics. The straight shapes are rectangles written directly to the canvas and return
 * success; the dotted and curly underlines build a path in a DrawContext, which fill_and_free
 * renders and releases, so these two can return an error. Rows count down from the cell's top, and
 * negative rows or rows past the height lie in the padding. Callers can pick a function from
 * kSpecialSpriteDraw by its offset from kSpecialSpriteFirst; the lock is not in that table.
 */
#include "engine/font/sprite/sprite_decoration.h"

#include <algorithm>
#include <cmath>

#include "engine/font/sprite/sprite_canvas.h"

namespace plinket::font {

using raster::SpriteCanvas;

namespace {

// The row range is half open, y0 included and y1 not. The signed 64-bit rows allow starts above
// the cell and sums that would overflow 32 bits.
void rows(SpriteCanvas& c, uint32_t width, int64_t y0, int64_t y1) { sprite_fill_rect(c, 0, width, y0, y1); }

// The canvas's bottom edge in cell coordinates, one past its last row.
uint32_t canvas_bottom(const SpriteCanvas& c, uint32_t height) { return sat_add(height, c.padding_y); }

// Moves the line up when it would cross the canvas's bottom edge. With height 20, padding 5 and
// thickness 2, position 24 becomes 23. The saturating subtraction gives row 0 when the line is
// thicker than the canvas is high.
uint32_t underline_top(const SpriteCanvas& c, uint32_t height, const FontMetrics& m) {
  return std::min(m.underline_position, sat_sub(canvas_bottom(c, height), m.underline_thickness));
}

// Renders only if the path was built, otherwise passes the build error on. The context is released
// on each route, so callers must not use or release it afterwards.
Result<void> fill_and_free(raster::DrawContext& ctx, Result<void> built, bool stroke) {
  if (built) built = stroke ? raster::draw_context_stroke(ctx) : raster::draw_context_fill(ctx);
  raster::draw_context_deinit(ctx);
  return built;
}

}  // namespace

Result<void> sprite_draw_underline(uint32_t, SpriteCanvas& c, uint32_t width, uint32_t height,
                                   const FontMetrics& m) {
  const int64_t y = underline_top(c, height, m);
  rows(c, width, y, y + m.underline_thickness);
  return {};
}

Result<void> sprite_draw_underline_double(uint32_t, SpriteCanvas& c, uint32_t width, uint32_t height,
                                          const FontMetrics& m) {
  const uint32_t ut = m.underline_thickness;
  // p is the first row of the gap, which is one thickness high, with a line on either side.
  // Position 16 and thickness 2 give rows 14 to 15 and 18 to 19. Near the top, the first line
  // stops at row 0 and the gap shrinks: position 1 gives rows 0 to 1 and 3 to 4.
  const uint32_t p = std::min(m.underline_position, sat_sub(canvas_bottom(c, height), sat_add(ut, ut)));
  const int64_t first = sat_sub(p, ut);
  rows(c, width, first, first + ut);
  rows(c, width, int64_t(p) + ut, int64_t(p) + 2 * int64_t(ut));
  return {};
}

Result<void> sprite_draw_underline_dotted(uint32_t, SpriteCanvas& c, uint32_t width, uint32_t height,
                                          const FontMetrics& m) {
  // Either zero would lead to a division by zero below.
  if (width == 0 || m.underline_thickness == 0) return {};
  const double W = width, ut = m.underline_thickness;
  // The factor is √½, so a dot has the area of a square with the diagonal 2r, and its diameter is
  // about 1.41 thicknesses.
  const double r = ut * 0.7071067811865476;
  // The first term aims at gaps as wide as a dot, the second keeps them at least a radius and the
  // third at least a pixel. Width 10 and thickness 2 give r ≈ 1.41 and 2 for each term, so two
  // dots. A cell too narrow for one still gets one, which also keeps n from being 0.
  const double fit = std::min({std::ceil(W / (4 * r)), std::floor(W / (3 * r)), std::floor(W / (2 * r + 1))});
  const auto n = uint32_t(std::max(1.0, fit));
  const double cy = std::min(m.underline_position + ut / 2, double(height) + c.padding_y - std::ceil(r));
  const double s = W / n;
  raster::DrawContext ctx = sprite_context(c, 2);
  Result<void> built;
  for (uint32_t i = 0; i < n && built; i++) built = sprite_path_circle(ctx, s / 2 + i * s, cy, r);
  return fill_and_free(ctx, built, false);
}

Result<void> sprite_draw_underline_dashed(uint32_t, SpriteCanvas& c, uint32_t width, uint32_t height,
                                          const FontMetrics& m) {
  const int64_t y = underline_top(c, height, m);
  // Dashes and gaps are both d wide and even steps are drawn. Width 10 gives d = 4 and n = 2, so
  // dashes at columns 0 to 3 and 8 to 11, the last reaching past the cell.
  const int64_t d = width / 3 + 1, n = width / d;
  for (int64_t i = 0; i <= n; i += 2) sprite_fill_rect(c, i * d, (i + 1) * d, y, y + m.underline_thickness);
  return {};
}

Result<void> sprite_draw_underline_curly(uint32_t, SpriteCanvas& c, uint32_t width, uint32_t height,
                                         const FontMetrics& m) {
  if (width == 0 || m.underline_thickness == 0) return {};
  const double W = width, ut = m.underline_thickness;
  const double A = W / 3.141592653589793;
  const double top = std::min(double(m.underline_position), (double(height) + c.padding_y) - A - ut);
  // The wave is A high. Its control points are level with the ends and the crest, so the curve is
  // horizontal there and meets the next cell's wave without a kink.
  const double bottom = top + A, half = W / 2, pull = 0.4 * W / 2;
  raster::DrawContext ctx = sprite_context(c, ut);
  ctx.line_cap = raster::LineCap::round;
  Result<void> built = raster::path_move_to(ctx.path, ctx.allocator, 0, bottom);
  if (built) built = raster::path_curve_to(ctx.path, ctx.allocator, pull, bottom, half - pull, top, half, top);
  if (built) built = raster::path_curve_to(ctx.path, ctx.allocator, half + pull, top, W - pull, bottom, W, bottom);
  return fill_and_free(ctx, built, true);
}

Result<void> sprite_draw_strikethrough(uint32_t, SpriteCanvas& c, uint32_t width, uint32_t, const FontMetrics& m) {
  rows(c, width, m.strikethrough_position, int64_t(m.strikethrough_position) + m.strikethrough_thickness);
  return {};
}

Result<void> sprite_draw_overline(uint32_t, SpriteCanvas& c, uint32_t width, uint32_t, const FontMetrics& m) {
  const int64_t py = c.padding_y;
  // Starts no higher than the canvas's top row. With padding 5, position -7 becomes -5 while -3
  // stays.
  const int64_t y = m.overline_position + py <= 0 ? -py : m.overline_position;
  rows(c, width, y, y + m.overline_thickness);
  return {};
}

Result<void> sprite_draw_cursor_rect(uint32_t, SpriteCanvas& c, uint32_t width, uint32_t height,
                                     const FontMetrics&) {
  sprite_fill_rect(c, 0, width, 0, height);
  return {};
}

Result<void> sprite_draw_cursor_hollow_rect(uint32_t, SpriteCanvas& c, uint32_t width, uint32_t height,
                                            const FontMetrics& m) {
  sprite_fill_rect(c, 0, width, 0, height);
  const uint64_t ct = m.cursor_thickness;
  // Hollows only if at least one row and column remain inside the frame; otherwise the cursor
  // stays solid. This also keeps width - ct and height - ct from wrapping, and 64 bits keep 2 * ct
  // exact.
  if (2 * ct < height && 2 * ct < width) {
    sprite_fill_rect(c, int64_t(ct), int64_t(width - ct), int64_t(ct), int64_t(height - ct), 0);
  }
  return {};
}

Result<void> sprite_draw_cursor_bar(uint32_t, SpriteCanvas& c, uint32_t, uint32_t height, const FontMetrics& m) {
  // The odd pixel goes left of the edge.
  const int64_t ct = m.cursor_thickness, left = (ct + 1) / 2;
  sprite_fill_rect(c, -left, ct - left, 0, height);
  return {};
}

Result<void> sprite_draw_cursor_underline(uint32_t, SpriteCanvas& c, uint32_t width, uint32_t height,
                                          const FontMetrics& m) {
  const int64_t y = underline_top(c, height, m);
  rows(c, width, y, y + m.cursor_thickness);
  return {};
}

Result<void> sprite_draw_cursor_lock(uint32_t, SpriteCanvas& c, uint32_t width, uint32_t height, const FontMetrics& m) {
  // A body in the lower half with a keyhole, and a shackle of two posts and
  // a bar above it, each at least a cursor's thickness wide.
  const int64_t w = width, h = height, t = std::max<int64_t>(1, m.cursor_thickness);
  const int64_t body_top = h * 9 / 20, body_bottom = h * 17 / 20, shackle_top = h * 4 / 20;
  const int64_t post_left = w * 3 / 10, post_right = w - w * 3 / 10;
  sprite_fill_rect(c, w / 6, w - w / 6, body_top, body_bottom);
  sprite_fill_rect(c, post_left, post_left + t, shackle_top, body_top);
  sprite_fill_rect(c, post_right - t, post_right, shackle_top, body_top);
  sprite_fill_rect(c, post_left, post_right, shackle_top, shackle_top + t);
  // The keyhole starts a third of the way down the body and is 2t high, so a body higher than 3t
  // has room for it. For height 20 and t = 2 the body is rows 9 to 16 and the hole rows 11 to 14.
  // It must come after the body, since it erases.
  const int64_t hole_top = (body_top * 2 + body_bottom) / 3;
  if (body_bottom - body_top > 3 * t) sprite_fill_rect(c, (w - t) / 2, (w - t) / 2 + t, hole_top, hole_top + 2 * t, 0);
  return {};
}

// The order must follow SpecialSprite, as the code's offset is the index.
const SpriteDrawFn kSpecialSpriteDraw[kSpecialSpriteCount] = {
    sprite_draw_underline,          sprite_draw_underline_double, sprite_draw_underline_dotted,
    sprite_draw_underline_dashed,   sprite_draw_underline_curly,  sprite_draw_strikethrough,
    sprite_draw_overline,           sprite_draw_cursor_rect,      sprite_draw_cursor_hollow_rect,
    sprite_draw_cursor_bar,         sprite_draw_cursor_underline,
};

}  // namespace plinket::font
