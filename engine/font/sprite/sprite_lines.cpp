// Box-drawing lines and dashes, by pixel writes so that neighbouring cells
// meet without anti-aliased seams.
#include <algorithm>
#include <cmath>

#include "engine/font/sprite/sprite_canvas.h"
#include "engine/font/sprite/sprite_primitives.h"

namespace plinket::font {

using raster::SpriteCanvas;

namespace {

// Bounds may arrive in either order.
void band(SpriteCanvas& c, uint32_t x0, uint32_t x1, uint32_t y0, uint32_t y1) {
  sprite_fill_rect(c, std::min(x0, x1), std::max(x0, x1), std::min(y0, y1), std::max(y0, y1));
}

// Where the two strokes of one axis stop near the crossing. The first runs from 0 to `first_end`,
// the second from `second_start` to the far edge; when `first_end` is the larger, they overlap in
// the middle and leave no hole.
struct Ends {
  uint32_t first_end;     // up end, or left end
  uint32_t second_start;  // down start, or right start
};

// How far the strokes along one axis reach into the crossing, from the
// weights of the two strokes across it (`side_a`, `side_b`) and along it.
Ends crossing_ends(LineWeight along_a, LineWeight along_b, LineWeight side_a, LineWeight side_b, uint32_t light_lo,
                   uint32_t light_hi, uint32_t heavy_lo, uint32_t heavy_hi, uint32_t double_lo, uint32_t double_hi) {
  using enum LineWeight;
  // Tested first, so a heavy stroke on either side decides even when the other side is light or
  // double. Both strokes then run through the whole heavy band, which fills the corner.
  if (side_a == heavy || side_b == heavy) return {heavy_hi, heavy_lo};
  if (side_a == side_b && along_a != along_b) {
    // A stroke ending at the line across stops where that line begins.
    return side_a == none ? Ends{light_hi, light_lo} : Ends{light_lo, light_hi};
  }
  // Reached with one double side, or with two crossed by equal strokes: each stroke runs to the
  // outer edge of the farther of the two lines.
  if (side_a == double_ || side_b == double_) return {double_hi, double_lo};
  return {light_hi, light_lo};
}

}  // namespace

// `weights` packs two bits for each arm, from the lowest: up, right, down, left. All coordinates
// are worked out first, then each arm is drawn on its own from the cell's edge inwards, so the
// arms join only because they share these coordinates.
void sprite_draw_lines(const FontMetrics& m, SpriteCanvas& c, uint8_t weights) {
  using enum LineWeight;
  const uint32_t w = m.cell_width, h = m.cell_height, t = m.box_thickness, t2 = sat_add(t, t);
  const auto up = LineWeight(weights & 3), right = LineWeight(weights >> 2 & 3);
  const auto down = LineWeight(weights >> 4 & 3), left = LineWeight(weights >> 6 & 3);

  // Light, heavy and double edges share a centre. With h = 20 and t = 2 the light band is rows
  // 9–11, the heavy one 8–12, and the double lines are 7–9 and 11–13 with the light band as the
  // gap between them.
  const uint32_t ht = sat_sub(h, t) / 2, hb = sat_add(ht, t);
  const uint32_t Ht = sat_sub(h, t2) / 2, Hb = sat_add(Ht, t2);
  const uint32_t dt = sat_sub(ht, t), db = sat_add(hb, t);
  const uint32_t vl = sat_sub(w, t) / 2, vr = sat_add(vl, t);
  const uint32_t Vl = sat_sub(w, t2) / 2, Vr = sat_add(Vl, t2);
  const uint32_t dl = sat_sub(vl, t), dr = sat_add(vr, t);

  // The strokes across an axis decide how far it reaches, so the left and right weights go in as
  // sides for the vertical pair, and up and down for the horizontal pair.
  const Ends vertical = crossing_ends(up, down, left, right, ht, hb, Ht, Hb, dt, db);
  const Ends horizontal = crossing_ends(left, right, up, down, vl, vr, Vl, Vr, dl, dr);
  const uint32_t up_end = vertical.first_end, down_start = vertical.second_start;
  const uint32_t left_end = horizontal.first_end, right_start = horizontal.second_start;

  switch (up) {
    case none: break;
    case light: band(c, vl, vr, 0, up_end); break;
    case heavy: band(c, Vl, Vr, 0, up_end); break;
    case double_:
      // Each line of a double stroke looks only at the arm on its own side. If that arm is double
      // too, the line stops at its near line, which keeps the gap between the lines open;
      // otherwise it takes the common end.
      band(c, dl, vl, 0, left == double_ ? ht : up_end);
      band(c, vr, dr, 0, right == double_ ? ht : up_end);
      break;
  }
  switch (right) {
    case none: break;
    case light: band(c, right_start, w, ht, hb); break;
    case heavy: band(c, right_start, w, Ht, Hb); break;
    case double_:
      band(c, up == double_ ? vr : right_start, w, dt, ht);
      band(c, down == double_ ? vr : right_start, w, hb, db);
      break;
  }
  switch (down) {
    case none: break;
    case light: band(c, vl, vr, down_start, h); break;
    case heavy: band(c, Vl, Vr, down_start, h); break;
    case double_:
      // For a double corner going down and right in a 10 × 20 cell with t = 2, the outer line
      // (columns 2–4) starts at row 7 and the inner one (columns 6–8) at row 11, where the right
      // arm's two lines begin to meet them.
      band(c, dl, vl, left == double_ ? hb : down_start, h);
      band(c, vr, dr, right == double_ ? hb : down_start, h);
      break;
  }
  switch (left) {
    case none: break;
    case light: band(c, 0, left_end, ht, hb); break;
    case heavy: band(c, 0, left_end, Ht, Hb); break;
    case double_:
      band(c, 0, up == double_ ? vl : left_end, dt, ht);
      band(c, 0, down == double_ ? vl : left_end, hb, db);
      break;
  }
}

namespace {

struct DashRun {
  uint32_t gap;
  uint32_t dash;
  uint32_t extra;  // the first `extra` dashes are one pixel longer
};

// Splits `length` into `count` dashes, each with a gap. Capping the gap at half a period keeps
// dashes at least as long as gaps: length 10, count 3 and a desired gap of 4 give gap 1, dash 2
// and extra 1, so 3+1+2+1+2+1 = 10. `count` must not be zero.
DashRun dash_run(uint32_t length, uint32_t count, uint32_t desired_gap) {
  const uint32_t gap = std::min(desired_gap, length / (2 * count));
  const int32_t total = int32_t(length - count * gap);
  const int32_t dash = int32_t(std::floor(double(total) / double(count)));
  return {gap, uint32_t(dash), uint32_t(total - int32_t(count) * dash)};
}

void dash_vertical(const FontMetrics& m, SpriteCanvas& c, uint32_t n, uint32_t d, uint32_t g) {
  const uint32_t w = m.cell_width, h = m.cell_height, t = m.box_thickness;
  // With less than two pixels for each dash there is no room for dash and gap, so a solid line of
  // the box thickness is drawn, whatever `d` is.
  if (h < 2 * n) {
    const uint32_t x = sat_sub(w, t) / 2;
    sprite_fill_rect(c, x, int64_t(x) + t, 0, h);
    return;
  }
  DashRun run = dash_run(h, n, g);
  const uint32_t x0 = sat_sub(w, d) / 2;
  if (d == 0) return;
  // The first dash touches the top edge and the whole last gap falls at the bottom, so stacked
  // cells keep an even rhythm.
  int64_t y = 0;
  for (uint32_t i = 0; i < n; i++) {
    int64_t y1 = y + run.dash;
    if (run.extra > 0) {
      y1++;
      run.extra--;
    }
    sprite_fill_rect(c, x0, int64_t(x0) + d, y, y1);
    y = y1 + run.gap;
  }
}

}  // namespace

void sprite_draw_dash_horizontal(const FontMetrics& m, SpriteCanvas& c, uint32_t n, uint32_t d, uint32_t g) {
  const uint32_t w = m.cell_width, h = m.cell_height, t = m.box_thickness;
  // Has to come before `dash_run`, which divides by the count; the vertical variants pass fixed
  // counts instead.
  if (n == 0) return;
  if (w < 2 * n) {
    const uint32_t y = sat_sub(h, t) / 2;
    sprite_fill_rect(c, 0, w, y, int64_t(y) + t);
    return;
  }
  DashRun run = dash_run(w, n, g);
  const uint32_t y0 = sat_sub(h, d) / 2;
  if (d == 0) return;
  // Half the gap goes before the first dash and the rest after the last, so the pattern repeats
  // across neighbouring cells. An odd gap of 3 splits into 1 and 2.
  int64_t x = run.gap / 2;
  for (uint32_t i = 0; i < n; i++) {
    int64_t x1 = x + run.dash;
    if (run.extra > 0) {
      x1++;
      run.extra--;
    }
    sprite_fill_rect(c, x, x1, y0, int64_t(y0) + d);
    x = x1 + run.gap;
  }
}

void sprite_draw_dash_vertical_2(const FontMetrics& m, SpriteCanvas& c, uint32_t d, uint32_t g) {
  dash_vertical(m, c, 2, d, g);
}
void sprite_draw_dash_vertical_3(const FontMetrics& m, SpriteCanvas& c, uint32_t d, uint32_t g) {
  dash_vertical(m, c, 3, d, g);
}
void sprite_draw_dash_vertical_4(const FontMetrics& m, SpriteCanvas& c, uint32_t d, uint32_t g) {
  dash_vertical(m, c, 4, d, g);
}

}  // namespace plinket::font
