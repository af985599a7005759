/*
 * Turns a character code into coverage on a sprite canvas. A dispatcher picks the family by code
 * range, and the family function derives rectangles, polygons or strokes from the code's offset
 * within that range. Rectangular shapes get their edges from shared rounding helpers, while
 * slanted ones go through path fills that can fail and hand their error back. Shapes with a
 * missing part are drawn as that part and then inverted, which makes the order of fill, invert and
 * clip matter.
 */
#include "engine/font/sprite/sprite_mosaic.h"

#include <array>
#include <cmath>

#include "engine/font/sprite/sprite_canvas.h"
#include "engine/font/sprite/sprite_primitives.h"

namespace plinket::font {

using raster::Point;
using raster::SpriteCanvas;

namespace {

// Bit n selects point Pn: down the left edge, along the bottom, up the
// right edge and back along the top.
constexpr uint16_t kSmoothMasks[44] = {
    28,  44,  26,  42,  25,  810, 298, 812, 300, 808, 172, 112, 104, 176, 168, 304, 681, 169, 617, 105, 553, 106,
    309, 293, 307, 291, 305, 515, 259, 517, 261, 521, 389, 345, 329, 409, 393, 281, 896, 385, 832, 321, 800, 323,
};

Point cell_centre(uint32_t w, uint32_t h) { return {sprite_round(w / 2.0), sprite_round(h / 2.0)}; }

// The quarter triangles from the rounded centre: left, upper, right, lower.
Result<void> quarter_triangle(SpriteCanvas& c, uint32_t w, uint32_t h, uint32_t which) {
  const Point m = cell_centre(w, h);
  const double W = w, H = h;
  switch (which) {
    case 0: return sprite_fill_polygon(c, {m, {0, 0}, {0, H}});
    case 1: return sprite_fill_polygon(c, {m, {W, 0}, {0, 0}});
    case 2: return sprite_fill_polygon(c, {m, {W, H}, {W, 0}});
    default: return sprite_fill_polygon(c, {m, {0, H}, {W, H}});
  }
}

void fill_rows(SpriteCanvas& c, uint32_t w, int64_t y0, int64_t y1, uint8_t alpha = 255) {
  sprite_fill_rect(c, 0, w, y0, y1, alpha);
}
void fill_columns(SpriteCanvas& c, uint32_t h, int64_t x0, int64_t x1, uint8_t alpha = 255) {
  sprite_fill_rect(c, x0, x1, 0, h, alpha);
}

}  // namespace

uint8_t sprite_sextant_pattern(uint32_t code) {
  // An unsigned subtraction, so codes below the range wrap to large values and give 0, the pattern
  // that draws nothing. The term i / 20 steps over 21 and 42, the full left and right columns: i =
  // 19 gives 20, i = 20 gives 22, i = 39 gives 41 and i = 40 gives 43.
  const uint32_t i = code - 0x1FB00;
  return i < 60 ? uint8_t(i + i / 20 + 1) : 0;
}

Result<void> sprite_draw_sextant(uint32_t code, SpriteCanvas& c, uint32_t, uint32_t, const FontMetrics& m) {
  const uint32_t w = m.cell_width, h = m.cell_height;
  const uint8_t pattern = sprite_sextant_pattern(code);
  // Only the first two entries of the column arrays are used, as `bit % 2` is the index; `bit / 2`
  // picks one of three rows. Pattern 22 has bits 1, 2 and 4 set: upper right, middle left, lower
  // left.
  const std::array<int64_t, 3> x0 = {0, sprite_band_near(w, 0.5)}, x1 = {sprite_band_far(w, 0.5), w};
  const std::array<int64_t, 3> y0 = {0, sprite_band_near(h, 1.0 / 3), sprite_band_near(h, 2.0 / 3)};
  const std::array<int64_t, 3> y1 = {sprite_band_far(h, 1.0 / 3), sprite_band_far(h, 2.0 / 3), h};
  for (uint32_t bit = 0; bit < 6; bit++) {
    if (pattern & (1u << bit)) sprite_fill_rect(c, x0[bit % 2], x1[bit % 2], y0[bit / 2], y1[bit / 2]);
  }
  return {};
}

Result<void> sprite_draw_smooth_mosaic(uint32_t code, SpriteCanvas& c, uint32_t, uint32_t, const FontMetrics& m) {
  if (code - 0x1FB3C >= 44) return {};
  const double w = m.cell_width, h = m.cell_height;
  const double third = h * 0.3333333333333333, two_thirds = h * 0.6666666666666666, half = w * 0.5;
  const Point all[10] = {{0, 0}, {0, third}, {0, two_thirds}, {0, h},         {half, h},
                         {w, h}, {w, two_thirds}, {w, third}, {w, 0},          {half, 0}};
  // At most ten points can be chosen, one for each mask bit tested, so the array cannot overflow.
  Point chosen[10];
  size_t count = 0;
  for (uint32_t n = 0; n < 10; n++) {
    if (kSmoothMasks[code - 0x1FB3C] & (1u << n)) chosen[count++] = all[n];
  }
  return sprite_fill_points(c, chosen, count);
}

Result<void> sprite_draw_triangular_block(uint32_t code, SpriteCanvas& c, uint32_t, uint32_t, const FontMetrics& m) {
  // Offsets 0–3 are the cell without one quarter, offsets 4–7 that quarter alone, and `i % 4`
  // names the same quarter in both.
  const uint32_t i = code - 0x1FB68;
  if (i >= 8) return {};
  // A failed fill has to return before the inversion, which would otherwise turn an empty canvas
  // into a solid block.
  if (auto r = quarter_triangle(c, m.cell_width, m.cell_height, i % 4); !r) return r;
  if (i < 4) {
    // The clip limits the result to the cell, so that inverted padding does not become part of the
    // glyph.
    sprite_canvas_invert(c);
    sprite_canvas_clip_to_cell(c);
  }
  return {};
}

Result<void> sprite_draw_eighth_vertical(uint32_t code, SpriteCanvas& c, uint32_t, uint32_t, const FontMetrics& m) {
  // k runs from 1 to 6, so 0x1FB70 covers the second eighth, from 1/8 to 2/8, and 0x1FB75 the
  // seventh. As a double it makes k / 8 a real division.
  const double k = code - 0x1FB70 + 1;
  if (k > 6) return {};
  fill_columns(c, m.cell_height, sprite_band_near(m.cell_width, k / 8), sprite_band_far(m.cell_width, (k + 1) / 8));
  return {};
}

Result<void> sprite_draw_eighth_horizontal(uint32_t code, SpriteCanvas& c, uint32_t, uint32_t, const FontMetrics& m) {
  // The same numbering downwards: 0x1FB76 is the second eighth from the top.
  const double k = code - 0x1FB76 + 1;
  if (k > 6) return {};
  fill_rows(c, m.cell_width, sprite_band_near(m.cell_height, k / 8), sprite_band_far(m.cell_height, (k + 1) / 8));
  return {};
}

Result<void> sprite_draw_legacy_block(uint32_t code, SpriteCanvas& c, uint32_t width, uint32_t height,
                                      const FontMetrics& m) {
  const uint32_t w = m.cell_width, h = m.cell_height;
  // Thicknesses are rounded once and measured from either edge, so opposite bars and halves have
  // equal size even when the cell does not divide evenly.
  const auto e8w = int64_t(sprite_round(w * 0.125)), e8h = int64_t(sprite_round(h * 0.125));
  const auto hw = int64_t(sprite_round(w / 2.0)), hh = int64_t(sprite_round(h / 2.0));
  constexpr double kParts[5] = {0.25, 0.375, 0.625, 0.75, 0.875};
  const auto left = [&] { fill_columns(c, h, 0, e8w); };
  const auto right = [&] { fill_columns(c, h, w - e8w, w); };
  const auto top = [&] { fill_rows(c, w, 0, e8h); };
  const auto bottom = [&] { fill_rows(c, w, h - e8h, h); };
  const auto shade = [&] { sprite_fill_rect(c, 0, w, 0, h, 128); };
  if (code >= 0x1FB82 && code <= 0x1FB86) {
    // Grows down from the top: a cell 16 high gives 4, 6, 10, 12 and 14 rows for the five codes.
    fill_rows(c, w, 0, int64_t(sprite_round(h * kParts[code - 0x1FB82])));
    return {};
  }
  if (code >= 0x1FB87 && code <= 0x1FB8B) {
    // The same five fractions, growing leftwards from the right edge.
    fill_columns(c, h, w - int64_t(sprite_round(w * kParts[code - 0x1FB87])), w);
    return {};
  }
  switch (code) {
    case 0x1FB7C: left(), bottom(); break;
    case 0x1FB7D: left(), top(); break;
    case 0x1FB7E: right(), top(); break;
    case 0x1FB7F: right(), bottom(); break;
    case 0x1FB80: top(), bottom(); break;
    case 0x1FB81:
      top(), bottom();
      fill_rows(c, w, sprite_band_near(h, 0.25), sprite_band_far(h, 0.375));
      fill_rows(c, w, sprite_band_near(h, 0.5), sprite_band_far(h, 0.625));
      break;
    case 0x1FB8C: fill_columns(c, h, 0, hw, 128); break;
    case 0x1FB8D: fill_columns(c, h, w - hw, w, 128); break;
    case 0x1FB8E: fill_rows(c, w, 0, hh, 128); break;
    case 0x1FB8F: fill_rows(c, w, h - hh, h, 128); break;
    case 0x1FB90: shade(); break;
    // The shade covers the whole cell first and the solid half is then drawn over it; the next two
    // cases work alike.
    case 0x1FB91: shade(), fill_rows(c, w, 0, hh); break;
    case 0x1FB92: shade(), fill_rows(c, w, h - hh, h); break;
    case 0x1FB94: shade(), fill_columns(c, h, w - hw, w); break;
    case 0x1FB95: sprite_fill_checker(w, h, c, false); break;
    case 0x1FB96: sprite_fill_checker(w, h, c, true); break;
    case 0x1FB97:
      // Covers the second and the last quarter of the drawing size. With height 18 these are rows
      // 4–9 and 13–18; the 64-bit product keeps 3 × height from overflowing.
      sprite_fill_rect(c, 0, width, height / 4, height / 2);
      sprite_fill_rect(c, 0, width, 3 * int64_t(height) / 4, height);
      break;
    default: break;  // U+1FB93 is left blank
  }
  return {};
}

Result<void> sprite_draw_hatch(uint32_t code, SpriteCanvas& c, uint32_t, uint32_t, const FontMetrics& m) {
  // Clipped before the early return, so a canvas left blank by a zero thickness is clipped as
  // well.
  sprite_canvas_clip_to_cell(c);
  const uint32_t t = m.box_thickness;
  // A zero thickness saturated from an adjustment draws nothing; a cell
  // narrower than two lines gets one corner-to-corner line, s never divided out.
  if (t == 0) return {};
  const double w = m.cell_width, h = m.cell_height;
  // n is the number of line-and-gap periods across the cell. For w = 10 and t = 1 it is 5 and the
  // step s is 2, so the lines start at −10, −8 and so on to 10. Starts left of the cell are needed
  // because each line travels a full cell width sideways.
  const int64_t n = m.cell_width / (2 * uint64_t(t));
  const int64_t s = n == 0 ? 0 : int64_t(std::trunc(w / double(n)));
  for (int64_t i = 0; i <= 2 * n; i++) {
    const double x0 = double(s * (i - n));
    if (code == 0x1FB98) {
      (void)sprite_stroke_polyline(c, {{x0, 0}, {x0 + w, h}}, t);
    } else {
      (void)sprite_stroke_polyline(c, {{x0 + w, 0}, {x0, h}}, t);
    }
  }
  return {};
}

Result<void> sprite_draw_triangular_half(uint32_t code, SpriteCanvas& c, uint32_t, uint32_t, const FontMetrics& m) {
  const uint32_t w = m.cell_width, h = m.cell_height;
  const double W = w, H = h;
  switch (code) {
    case 0x1FB9A:
      if (auto r = quarter_triangle(c, w, h, 1); !r) return r;
      return quarter_triangle(c, w, h, 3);
    case 0x1FB9B:
      if (auto r = quarter_triangle(c, w, h, 0); !r) return r;
      return quarter_triangle(c, w, h, 2);
    // The last four codes are half-shaded corner triangles: upper left, upper right, lower right,
    // lower left.
    case 0x1FB9C: return sprite_fill_polygon(c, {{0, 0}, {0, H}, {W, 0}}, 128);
    case 0x1FB9D: return sprite_fill_polygon(c, {{0, 0}, {W, H}, {W, 0}}, 128);
    case 0x1FB9E: return sprite_fill_polygon(c, {{0, H}, {W, H}, {W, 0}}, 128);
    case 0x1FB9F: return sprite_fill_polygon(c, {{0, 0}, {0, H}, {W, H}}, 128);
    default: return {};
  }
}

Result<void> sprite_draw_legacy_mosaic(uint32_t code, SpriteCanvas& c, uint32_t width, uint32_t height,
                                       const FontMetrics& m) {
  // The limits are tested in ascending order, so each needs only an upper bound. Codes before the
  // first family reach the sextants and codes after the last reach the triangles, and both draw
  // nothing for them.
  const auto draw = code < 0x1FB3C   ? sprite_draw_sextant
                    : code < 0x1FB68 ? sprite_draw_smooth_mosaic
                    : code < 0x1FB70 ? sprite_draw_triangular_block
                    : code < 0x1FB76 ? sprite_draw_eighth_vertical
                    : code < 0x1FB7C ? sprite_draw_eighth_horizontal
                    : code < 0x1FB98 ? sprite_draw_legacy_block
                    : code < 0x1FB9A ? sprite_draw_hatch
                                     : sprite_draw_triangular_half;
  return draw(code, c, width, height, m);
}

}  // namespace plinket::font
