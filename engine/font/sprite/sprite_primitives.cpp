// The primitives beyond lines and dashes: stroked diagonals and circles,
// fractional fills and the checkerboard.
#include "engine/font/sprite/sprite_primitives.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/font/sprite/sprite_canvas.h"

namespace plinket::font {

using raster::PathNode;
using raster::PathNodeKind;
using raster::SpriteCanvas;

namespace {

// Both ends are cell coordinates that sprite_point converts for the canvas, and each call strokes
// its own open two-node path. The stroke's result is dropped because the public drawing functions
// that call this return void.
void stroke_segment(const FontMetrics& m, SpriteCanvas& c, double x0, double y0, double x1, double y1) {
  const std::array<PathNode, 2> nodes = {
      PathNode{sprite_point(c, x0, y0), {}, {}, PathNodeKind::move_to},
      PathNode{sprite_point(c, x1, y1), {}, {}, PathNodeKind::line_to},
  };
  (void)sprite_stroke(c, nodes.data(), nodes.size(), m.box_thickness);
}

// Half a pixel along the cell's diagonal on its longer side.
raster::Point diagonal_overshoot(const FontMetrics& m) {
  // Each component is capped at half a pixel and the shorter side's is scaled down, so the
  // lengthened segment keeps the diagonal's slope: a 10 × 20 cell gives (0.25, 0.5), which is
  // still 2 down for 1 across.
  const double w = m.cell_width, h = m.cell_height;
  return {0.5 * std::min(w / h, 1.0), 0.5 * std::min(h / w, 1.0)};
}

void circle_on_edge(const FontMetrics& m, SpriteCanvas& c, double cx, double cy) {
  // Taking off half the thickness puts the stroke's outer edge at half the shorter side: 10 × 20
  // with t = 1 gives a radius of 4.5 and an outer edge at 5.
  const double r = 0.5 * std::min(m.cell_width, m.cell_height) - double(m.box_thickness) / 2;
  // The centre lies on a cell edge, so half of the circle falls outside the cell, and the clip
  // margins keep that half out of the glyph.
  sprite_canvas_clip_to_cell(c);
  raster::DrawContext ctx = sprite_context(c, m.box_thickness);
  if (sprite_path_circle(ctx, cx, cy, r)) (void)raster::draw_context_stroke(ctx);
  // Reached whether or not the path or the stroke succeeded, so the context is released in both
  // cases.
  raster::draw_context_deinit(ctx);
}

}  // namespace

void sprite_draw_diagonal_down(const FontMetrics& m, SpriteCanvas& c) {
  const raster::Point o = diagonal_overshoot(m);
  stroke_segment(m, c, -o.x, -o.y, m.cell_width + o.x, m.cell_height + o.y);
}

void sprite_draw_diagonal_up(const FontMetrics& m, SpriteCanvas& c) {
  const raster::Point o = diagonal_overshoot(m);
  stroke_segment(m, c, m.cell_width + o.x, -o.y, -o.x, m.cell_height + o.y);
}

void sprite_draw_diamond(const FontMetrics& m, SpriteCanvas& c) {
  const double w = m.cell_width, h = m.cell_height;
  // Rounding up puts the vertices on whole pixels: a width of 9 gives cx = 5, not 4.5.
  const double cx = std::ceil(w / 2), cy = std::ceil(h / 2);
  stroke_segment(m, c, cx, 0, 0, cy);
  stroke_segment(m, c, cx, 0, w, cy);
  stroke_segment(m, c, cx, h, 0, cy);
  stroke_segment(m, c, cx, h, w, cy);
}

void sprite_draw_circle_left_edge(const FontMetrics& m, SpriteCanvas& c) {
  circle_on_edge(m, c, 0, double(m.cell_height) / 2);
}
void sprite_draw_circle_bottom_edge(const FontMetrics& m, SpriteCanvas& c) {
  circle_on_edge(m, c, double(m.cell_width) / 2, m.cell_height);
}
void sprite_draw_circle_right_edge(const FontMetrics& m, SpriteCanvas& c) {
  circle_on_edge(m, c, m.cell_width, double(m.cell_height) / 2);
}
void sprite_draw_circle_top_edge(const FontMetrics& m, SpriteCanvas& c) {
  circle_on_edge(m, c, double(m.cell_width) / 2, 0);
}

double sprite_fraction_value(uint8_t code) {
  static constexpr double kValues[32] = {
      0,     0,     0,     0,                   // 0–3
      0.125, 0.125, 0.25,  0.375, 0.5,          // 4–8
      0.625, 0.75,  0.875,                      // 9–11
      0.25,  0.25,  0.5,   0.75,                // 12–15
      0.3333333333333333, 0.3333333333333333,  // 16, 17
      0.6666666666666666,                       // 18
      0.5,   0.5,   0.5,   0.5,                 // 19–22
      1,     1,     1,     1,     1,            // 23–27
      0,     0,     0,     0,                   // 28–31
  };
  // The mask keeps the index inside the table for every uint8_t, so codes from 32 up repeat the
  // first 32: 36 reads entry 4, which is 0.125.
  return kValues[code & 31];
}

void sprite_fill_fraction(uint32_t W, uint32_t H, SpriteCanvas& c, uint8_t left, uint8_t right, uint8_t top,
                          uint8_t bottom) {
  const uint32_t x0 = sprite_band_near(W, sprite_fraction_value(left));
  const uint32_t x1 = sprite_band_far(W, sprite_fraction_value(right));
  const uint32_t y0 = sprite_band_near(H, sprite_fraction_value(top));
  const uint32_t y1 = sprite_band_far(H, sprite_fraction_value(bottom));
  // Ordering each pair keeps the rectangle from having a negative extent when the first code names
  // a larger fraction than the second.
  sprite_fill_rect(c, std::min(x0, x1), std::max(x0, x1), std::min(y0, y1), std::max(y0, y1));
}

void sprite_fill_checker(uint32_t W, uint32_t H, SpriteCanvas& c, bool parity) {
  if (W == 0) return;
  // The number of bands keeps the squares roughly square, each a quarter of the width: 8 × 16
  // gives 16 / 8 × 4 = 8 bands, while 16 × 2 gives 0.5, cut to 0, and draws nothing. The cap comes
  // before the cast because converting a double beyond the uint32_t range is undefined.
  const auto n = uint32_t(std::min(double(H) / double(W) * 4.0, 4294967295.0));
  if (n == 0) return;
  // 3W is computed in 64 bits so that it can't wrap. A width of 10 splits at 0, 2, 5, 7 and 10.
  const std::array<uint64_t, 5> columns = {0, W >> 2, W >> 1, (uint64_t(3) * W) >> 2, W};
  for (uint32_t k = 0; k < n; k++) {
    // A band's end is the next one's start by the same formula, so bands neither overlap nor leave
    // gaps, and the last ends exactly at H.
    const uint64_t y0 = uint64_t(k) * H / n, y1 = uint64_t(k + 1) * H / n;
    for (uint32_t col = 0; col < 4; col++) {
      // False fills the squares where column plus band is even, true the odd ones, so the two
      // patterns together cover the cell once.
      if ((col + k) % 2 != uint32_t(parity)) continue;
      sprite_fill_rect(c, int64_t(columns[col]), int64_t(columns[col + 1]), int64_t(y0), int64_t(y1));
    }
  }
}

}  // namespace plinket::font
