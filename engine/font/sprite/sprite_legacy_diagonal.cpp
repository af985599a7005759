/*
 * Draws the line, inverted, partial-block and disc glyphs for codes 0x1FBA0 to 0x1FBEF.
 * sprite_draw_legacy_diagonal splits the range among four functions, which can also be called
 * directly and turn the code into a table index or a switch case. They take the cell's size from
 * the metrics and ignore the width and height passed. A code that a function does not know leaves
 * the canvas untouched and still returns success.
 */
#include "engine/font/sprite/sprite_legacy_diagonal.h"

#include <algorithm>
#include <cmath>

#include "engine/font/sprite/sprite_canvas.h"
#include "engine/font/sprite/sprite_primitives.h"

namespace plinket::font {

using raster::Point;
using raster::SpriteCanvas;

namespace {

// Segments between the edge midpoints, rounded up: T–L, T–R, B–L, B–R.
enum Segment : uint8_t { UL = 1, UR = 2, LL = 4, LR = 8 };

// Each segment runs from the middle of the top or bottom edge to the middle of a side. In a 9x20
// cell the middles are x 5 and y 10, so UL goes from (5, 0) to (0, 10) and LR from (5, 20) to (9,
// 10).
void stroke_midpoint_segment(SpriteCanvas& c, const FontMetrics& m, Segment s) {
  const double w = m.cell_width, h = m.cell_height, cx = std::ceil(w / 2), cy = std::ceil(h / 2);
  const Point from = s & (UL | UR) ? Point{cx, 0} : Point{cx, h};
  const Point to = s & (UL | LL) ? Point{0, cy} : Point{w, cy};
  (void)sprite_stroke_polyline(c, {from, to}, m.box_thickness);
}

// In drawing order; unused places are 0.
constexpr Segment kSegments[14][3] = {
    {UL}, {UR}, {LL}, {LR}, {UL, LL}, {UR, LR}, {LL, LR}, {UL, UR}, {UL, LR}, {UR, LL},
    {UR, LL, LR}, {UL, LL, LR}, {UL, UR, LR}, {UR, UL, LL},
};

// Corner diagonals as up to three points joined by separate strokes, on a
// grid of halves: 0, 1, 2 are 0, w/2, w (or h).
struct Polyline {
  // The number of points used, 2 or 3. With 2, the third coordinates are left 0 and must not be
  // read.
  uint8_t count;
  uint8_t x[3], y[3];
};

// Indexed by code - 0x1FBD0. The first entry runs from (w, h/2) to (0, h), and the ninth from (0,
// 0) through the cell's centre to (w, 0).
constexpr Polyline kCornerDiagonals[16] = {
    {2, {2, 0}, {1, 2}},       {2, {2, 0}, {0, 1}},       {2, {0, 2}, {0, 1}},       {2, {0, 2}, {1, 2}},
    {2, {0, 1}, {0, 2}},       {2, {1, 2}, {0, 2}},       {2, {2, 1}, {0, 2}},       {2, {1, 0}, {0, 2}},
    {3, {0, 1, 2}, {0, 1, 0}}, {3, {2, 1, 2}, {0, 1, 2}}, {3, {0, 1, 2}, {2, 1, 2}}, {3, {0, 1, 0}, {0, 1, 2}},
    {3, {0, 1, 2}, {0, 2, 0}}, {3, {2, 0, 2}, {0, 1, 2}}, {3, {0, 1, 2}, {2, 0, 2}}, {3, {0, 2, 0}, {0, 1, 2}},
};

// Disc centres on the same grid of halves.
constexpr uint8_t kDiscCentres[8][2] = {{1, 0}, {2, 1}, {1, 2}, {0, 1}, {2, 0}, {0, 2}, {2, 2}, {0, 0}};

// The centre lies on an edge or corner, so part of the disc falls outside the cell and the clip
// cuts it off. The radius is half the shorter side, 4.5 for a 9x20 cell.
Result<void> disc(SpriteCanvas& c, const FontMetrics& m, double cx, double cy) {
  sprite_canvas_clip_to_cell(c);
  raster::DrawContext ctx = sprite_context(c, 1);
  Result<void> r = sprite_path_circle(ctx, cx, cy, std::min(m.cell_width, m.cell_height) / 2.0);
  if (r) r = raster::draw_context_fill(ctx);
  raster::draw_context_deinit(ctx);
  return r;
}

// Inversion makes the blank padding solid too, so the clip is needed to leave only the cell.
void invert_into_cell(SpriteCanvas& c) {
  sprite_canvas_invert(c);
  sprite_canvas_clip_to_cell(c);
}

}  // namespace

Result<void> sprite_draw_diagonal_segments(uint32_t code, SpriteCanvas& c, uint32_t, uint32_t, const FontMetrics& m) {
  // Unsigned, so a code below the range wraps to a huge index and passes neither test below.
  const uint32_t i = code - 0x1FBA0;
  if (i == 14) {
    sprite_draw_diamond(m, c);
  } else if (i < 14) {
    for (Segment s : kSegments[i]) {
      // Rows with fewer than three segments are filled up with 0, which would otherwise be stroked
      // as a line.
      if (s != 0) stroke_midpoint_segment(c, m, s);
    }
  }
  return {};
}

Result<void> sprite_draw_legacy_misc(uint32_t code, SpriteCanvas& c, uint32_t, uint32_t, const FontMetrics& m) {
  const uint32_t w = m.cell_width, h = m.cell_height;
  switch (code) {
    case 0x1FBAF:
      sprite_draw_lines(m, c, sprite_line_weights(LineWeight::heavy, LineWeight::light, LineWeight::heavy,
                                                  LineWeight::light));
      break;
    case 0x1FBBD:
      // Both diagonals must be drawn before the inversion, which turns them into a blank cross in
      // a solid cell.
      sprite_draw_diagonal_up(m, c);
      sprite_draw_diagonal_down(m, c);
      invert_into_cell(c);
      break;
    case 0x1FBBE:
      stroke_midpoint_segment(c, m, LR);
      invert_into_cell(c);
      break;
    case 0x1FBBF:
      sprite_draw_diamond(m, c);
      invert_into_cell(c);
      break;
    // Two thirds of the width here and one third below: columns 0 to 5 and 0 to 2 in a cell 9
    // wide.
    case 0x1FBCE: sprite_fill_rect(c, 0, int64_t(sprite_round(w * 2.0 / 3)), 0, h); break;
    case 0x1FBCF: sprite_fill_rect(c, 0, int64_t(sprite_round(w * 1.0 / 3)), 0, h); break;
    default: break;
  }
  return {};
}

Result<void> sprite_draw_corner_diagonals(uint32_t code, SpriteCanvas& c, uint32_t, uint32_t, const FontMetrics& m) {
  const uint32_t i = code - 0x1FBD0;
  if (i >= 16) return {};
  const Polyline& p = kCornerDiagonals[i];
  // Exact halves, not rounded up as in stroke_midpoint_segment, so an odd width puts the middle
  // point between pixels.
  const double hx = m.cell_width / 2.0, hy = m.cell_height / 2.0;
  for (uint8_t k = 0; k + 1 < p.count; k++) {
    (void)sprite_stroke_polyline(c, {{p.x[k] * hx, p.y[k] * hy}, {p.x[k + 1] * hx, p.y[k + 1] * hy}},
                                 m.box_thickness);
  }
  return {};
}

Result<void> sprite_draw_circle_piece(uint32_t code, SpriteCanvas& c, uint32_t, uint32_t, const FontMetrics& m) {
  const uint32_t w = m.cell_width, h = m.cell_height;
  // Half-size blocks, centred along the edge they touch. A 10x20 cell gives hw = 5, hh = 10, s = 2
  // and v = 5, so the top block covers columns 2 to 6 and rows 0 to 9.
  const auto hw = int64_t(sprite_round(w / 2.0)), hh = int64_t(sprite_round(h / 2.0));
  const int64_t s = (w - hw) / 2, v = (h - hh) / 2;
  if (code >= 0x1FBE8 && code <= 0x1FBEF) {
    const uint8_t* centre = kDiscCentres[code - 0x1FBE8];
    return disc(c, m, centre[0] * (w / 2.0), centre[1] * (h / 2.0));
  }
  switch (code) {
    case 0x1FBE0: sprite_draw_circle_top_edge(m, c); break;
    case 0x1FBE1: sprite_draw_circle_right_edge(m, c); break;
    case 0x1FBE2: sprite_draw_circle_bottom_edge(m, c); break;
    case 0x1FBE3: sprite_draw_circle_left_edge(m, c); break;
    case 0x1FBE4: sprite_fill_rect(c, s, s + hw, 0, hh); break;
    case 0x1FBE5: sprite_fill_rect(c, s, s + hw, h - hh, h); break;
    case 0x1FBE6: sprite_fill_rect(c, 0, hw, v, v + hh); break;
    case 0x1FBE7: sprite_fill_rect(c, w - hw, w, v, v + hh); break;
    default: break;
  }
  return {};
}

Result<void> sprite_draw_legacy_diagonal(uint32_t code, SpriteCanvas& c, uint32_t width, uint32_t height,
                                         const FontMetrics& m) {
  // The tests must stay in ascending order, as each relies on the ones before it having failed.
  // 0x1FBAF is therefore the first code of sprite_draw_legacy_misc.
  const auto draw = code < 0x1FBAF   ? sprite_draw_diagonal_segments
                    : code < 0x1FBD0 ? sprite_draw_legacy_misc
                    : code < 0x1FBE0 ? sprite_draw_corner_diagonals
                                     : sprite_draw_circle_piece;
  return draw(code, c, width, height, m);
}

}  // namespace plinket::font
