/*
 * Draws the octants, separated mosaics, sixteenths, ticks and arcs between U+1CC1B and U+1CEAF.
 * sprite_draw_legacy_supplement picks a draw function by code range, and each decodes its shape
 * from the code's offset or bits. Block shapes become filled rectangles on boundaries worked out
 * from the cell size, while arcs are clipped to the cell and stroked as cubic curves. A code
 * outside the ranges draws nothing and counts as success.
 */
#include "engine/font/sprite/sprite_supplement.h"

#include <array>

#include "engine/font/sprite/sprite_canvas.h"
#include "engine/font/sprite/sprite_face.h"
#include "engine/font/sprite/sprite_primitives.h"

namespace plinket::font {

using raster::PathNode;
using raster::PathNodeKind;
using raster::SpriteCanvas;

namespace {

// Patterns drawn by other blocks have no octant code.
constexpr uint8_t kOctantSkipped[26] = {0x00, 0x01, 0x02, 0x03, 0x05, 0x0A, 0x0F, 0x14, 0x28, 0x3F, 0x40, 0x50, 0x55,
                                        0x5A, 0x5F, 0x80, 0xA0, 0xA5, 0xAA, 0xAF, 0xC0, 0xF0, 0xF5, 0xFA, 0xFC, 0xFF};

// Numbers the patterns that are left after the skipped ones: 256 - 26 = 230. A single cursor walks
// the skip list, so that list must stay in ascending order. With 0 to 3 and 5 skipped, the first
// entries are 0x04 and 0x06.
constexpr std::array<uint8_t, 230> octant_patterns() {
  std::array<uint8_t, 230> out{};
  size_t n = 0, skip = 0;
  for (uint32_t p = 0; p < 256; p++) {
    if (skip < 26 && kOctantSkipped[skip] == p) {
      skip++;
      continue;
    }
    out[n++] = uint8_t(p);
  }
  return out;
}

constexpr std::array<uint8_t, 230> kOctants = octant_patterns();

// Four bands of quarters on a side: [0, far(1/4)), [near(1/4), far(1/2)), ...
struct Quarters {
  int64_t from[4], to[4];
};

// Starts and ends are worked out by separate helpers, so one band's end need not equal the next
// one's start.
Quarters quarters(uint32_t length) {
  return {{0, sprite_band_near(length, 0.25), sprite_band_near(length, 0.5), sprite_band_near(length, 0.75)},
          {sprite_band_far(length, 0.25), sprite_band_far(length, 0.5), sprite_band_far(length, 0.75), length}};
}

// Rounds down for negative values too, where plain division would round towards zero: -3 gives -2,
// not -1.
int64_t floor_half(int64_t v) { return v >= 0 ? v / 2 : -((-v + 1) / 2); }

// Columns of the separated mosaics; a narrow cell gives empty ones.
struct SeparatedColumns {
  // g is the outer margin, left and right are the columns' starting positions, and width is shared
  // by both columns.
  int64_t g, left, right, width;
};

SeparatedColumns separated_columns(uint32_t w) {
  int64_t g = w / 12;
  if (g < 2) g = 1;
  // An odd width puts its extra pixel in the middle gap, so the columns stay equal. A width of 9
  // gives g = 1, gx = 3 and bw = 2: columns 1 to 3 and 6 to 8, with a margin of 1 on each side.
  const int64_t gx = 2 * g + w % 2, bw = floor_half(int64_t(w) - 2 * g - gx);
  return {g, g, g + bw + gx, bw};
}

// Names one cell's share of a circle: which quarter is stroked, and the cell's column i and row j
// within the circle's box.
struct ArcPiece {
  uint8_t quadrant;
  uint8_t i, j, r;  // r 1 or 2: the box is 2r cells each way
};

// Indexed by code - 0x1CC30 and laid out as a 4 × 4 grid, row by row. The outer twelve entries
// make up a circle with a radius of 2 cells, the middle four one with a radius of 1.
constexpr ArcPiece kArcPieces[16] = {
    {0, 0, 0, 2}, {0, 1, 0, 2}, {1, 2, 0, 2}, {1, 3, 0, 2}, {0, 0, 1, 2}, {0, 0, 0, 1}, {1, 1, 0, 1}, {1, 3, 1, 2},
    {2, 0, 2, 2}, {2, 0, 1, 1}, {3, 1, 1, 1}, {3, 3, 2, 2}, {2, 0, 3, 2}, {2, 1, 3, 2}, {3, 2, 3, 2}, {3, 3, 3, 2},
};

}  // namespace

// The subtraction is unsigned, so codes below 0x1CD00 wrap to large values and one comparison
// rejects both sides of the range.
uint8_t sprite_octant_pattern(uint32_t code) { return code - 0x1CD00 < 230 ? kOctants[code - 0x1CD00] : 0; }

Result<void> sprite_draw_octant(uint32_t code, SpriteCanvas& c, uint32_t, uint32_t, const FontMetrics& m) {
  const uint8_t pattern = sprite_octant_pattern(code);
  const uint32_t w = m.cell_width;
  const Quarters rows = quarters(m.cell_height);
  const int64_t x0[2] = {0, sprite_band_near(w, 0.5)}, x1[2] = {sprite_band_far(w, 0.5), w};
  for (uint32_t bit = 0; bit < 8; bit++) {
    // Bits run left to right, then down: bit % 2 is the column and bit / 2 the row. Pattern 0x04
    // therefore fills the left half of the second row.
    if (pattern & (1u << bit)) sprite_fill_rect(c, x0[bit % 2], x1[bit % 2], rows.from[bit / 2], rows.to[bit / 2]);
  }
  return {};
}

Result<void> sprite_draw_separated_quadrant(uint32_t code, SpriteCanvas& c, uint32_t width, uint32_t height,
                                            const FontMetrics&) {
  const SeparatedColumns col = separated_columns(width);
  // The margin taken from the width also serves vertically, so it is equal on all sides. A 9 × 20
  // cell has g = 1, gy = 2 and bh = 8, which gives rows 1 to 9 and 11 to 19.
  const int64_t g = col.g, gy = 2 * g + height % 2, bh = floor_half(int64_t(height) - 2 * g - gy);
  const int64_t y0[2] = {g, g + bh + gy};
  for (uint32_t bit = 0; bit < 4; bit++) {
    // The code's low four bits are themselves the pattern: top left, top right, bottom left,
    // bottom right. 0x1CC23 fills both upper blocks.
    if (!(code & (1u << bit))) continue;
    const int64_t x = bit % 2 == 0 ? col.left : col.right, y = y0[bit / 2];
    sprite_fill_rect(c, x, x + col.width, y, y + bh);
  }
  return {};
}

Result<void> sprite_draw_separated_sextant(uint32_t code, SpriteCanvas& c, uint32_t width, uint32_t height,
                                           const FontMetrics&) {
  const uint32_t pattern = code - 0x1CE50;
  // Code 0x1CE50 itself and codes below it, which wrap round, are turned away together with those
  // past the 63 patterns.
  if (pattern == 0 || pattern >= 64) return {};
  const SeparatedColumns col = separated_columns(width);
  // The spare pixels are shared out by H % 3: with 2, both gaps grow by one; with 1, the middle
  // row does. With g = 1, H = 20 gives rows 1–5, 8–12 and 15–19, and H = 19 gives 1–5, 7–12 and
  // 14–18.
  const int64_t g = col.g, H = height, gy = 2 * g + (H % 3 == 2 ? 1 : 0), rest = H - 2 * (g + gy);
  // Both branches round down, so a cell too small for the gaps gets a negative block height, not
  // 0.
  const int64_t bh = rest >= 0 ? rest / 3 : -((-rest + 2) / 3), mh = rest - 2 * bh;
  const int64_t y0[3] = {g, g + bh + gy, H - g - bh}, y1[3] = {g + bh, g + bh + gy + mh, H - g};
  for (uint32_t bit = 0; bit < 6; bit++) {
    if (!(pattern & (1u << bit))) continue;
    const int64_t x = bit % 2 == 0 ? col.left : col.right;
    sprite_fill_rect(c, x, x + col.width, y0[bit / 2], y1[bit / 2]);
  }
  return {};
}

Result<void> sprite_draw_sixteenth(uint32_t code, SpriteCanvas& c, uint32_t, uint32_t, const FontMetrics& m) {
  const uint32_t w = m.cell_width, h = m.cell_height, k = code - 0x1CE90;
  const Quarters cols = quarters(w), rows = quarters(h);
  if (k < 16) {
    // The first 16 codes fill one square of a 4 × 4 grid: k = 6 is column 2, row 1, both counted
    // from 0.
    sprite_fill_rect(c, cols.from[k % 4], cols.to[k % 4], rows.from[k / 4], rows.to[k / 4]);
    return {};
  }
  if (k >= 32) return {};
  // Quarter-wide bands running round the cell: bottom, left, top, right.
  struct Band {
    int64_t x0, x1, y0, y1;
  };
  const int64_t W = w, Hh = h;
  const Band bands[16] = {
      {cols.from[2], W, rows.from[3], Hh}, {cols.from[1], W, rows.from[3], Hh},
      {0, cols.to[2], rows.from[3], Hh},   {0, cols.to[1], rows.from[3], Hh},
      {0, cols.to[0], rows.from[2], Hh},   {0, cols.to[0], rows.from[1], Hh},
      {0, cols.to[0], 0, rows.to[2]},      {0, cols.to[0], 0, rows.to[1]},
      {0, cols.to[1], 0, rows.to[0]},      {0, cols.to[2], 0, rows.to[0]},
      {cols.from[1], W, 0, rows.to[0]},    {cols.from[2], W, 0, rows.to[0]},
      {cols.from[3], W, 0, rows.to[1]},    {cols.from[3], W, 0, rows.to[2]},
      {cols.from[3], W, rows.from[1], Hh}, {cols.from[3], W, rows.from[2], Hh},
  };
  // Codes from k = 16 index the table in order, so 0x1CEA0 is the right half of the bottom band.
  const Band& b = bands[k - 16];
  sprite_fill_rect(c, b.x0, b.x1, b.y0, b.y1);
  return {};
}

Result<void> sprite_draw_corner_tick(uint32_t code, SpriteCanvas& c, uint32_t width, uint32_t height,
                                     const FontMetrics& m) {
  const int64_t W = width, H = height, t = m.box_thickness;
  switch (code) {
    case 0x1CC1B:
    case 0x1CC1C:
      sprite_draw_lines(m, c, sprite_line_weights(LineWeight::none, LineWeight::light, LineWeight::none,
                                                  LineWeight::light));
      // Both codes share the horizontal line. The tick on the right edge fills the upper half for
      // 0x1CC1B and the lower half for 0x1CC1C, and with an odd height the lower one gets the
      // extra row.
      sprite_fill_rect(c, W - t, W, code == 0x1CC1B ? 0 : H / 2, code == 0x1CC1B ? H / 2 : H);
      break;
    case 0x1CC1D:
      sprite_fill_rect(c, 0, W, 0, t);
      sprite_fill_rect(c, 0, t, 0, H / 2);
      break;
    case 0x1CC1E:
      sprite_fill_rect(c, 0, W, H - t, H);
      sprite_fill_rect(c, 0, t, H / 2, H);
      break;
    default: break;
  }
  return {};
}

Result<void> sprite_draw_vertical_tick(uint32_t code, SpriteCanvas& c, uint32_t width, uint32_t height,
                                       const FontMetrics& m) {
  if (code - 0x1CE16 >= 4) return {};
  const int64_t W = width, H = height, t = m.box_thickness;
  sprite_draw_lines(m, c, sprite_line_weights(LineWeight::light, LineWeight::none, LineWeight::light,
                                              LineWeight::none));
  // The four codes run right top, right bottom, left top, left bottom.
  const bool right = code < 0x1CE18, top = code % 2 == 0;
  sprite_fill_rect(c, right ? W / 2 : 0, right ? W : W / 2, top ? 0 : H - t, top ? t : H);
  return {};
}

Result<void> sprite_draw_half_circle_pair(uint32_t code, SpriteCanvas& c, uint32_t, uint32_t, const FontMetrics& m) {
  if (code == 0x1CE00) {
    // Each call strokes a whole circle centred on its edge and clips to the cell, so two facing
    // halves remain.
    sprite_draw_circle_left_edge(m, c);
    sprite_draw_circle_right_edge(m, c);
  } else if (code == 0x1CE01) {
    sprite_draw_circle_top_edge(m, c);
    sprite_draw_circle_bottom_edge(m, c);
  }
  return {};
}

Result<void> sprite_draw_ellipse_arc(SpriteCanvas& c, uint32_t width, uint32_t height, uint32_t thickness,
                                     uint8_t quadrant, double i, double j, double rx, double ry) {
  // The ellipse usually reaches over several cells, and the clip keeps only this cell's part of
  // the arc.
  sprite_canvas_clip_to_cell(c);
  // Half the thickness, s, draws the four axis points in from the box of 2RX × 2RY, so the
  // stroke's outer edge touches the box there. k sets how far the curve's controls lie from the
  // axis points, as a fraction of the radius.
  const double RX = rx * width, RY = ry * height, k = 0.5522847498307935, s = thickness / 2.0;
  const raster::Point top{RX, s}, left{s, RY}, right{2 * RX - s, RY}, bottom{RX, 2 * RY - s};
  std::array<raster::Point, 4> p;  // start, two controls, end
  switch (quadrant) {
    case 0: p = {top, {RX - k * RX, s}, {s, RY - k * RY}, left}; break;
    case 1: p = {top, {RX + k * RX, s}, {2 * RX - s, RY - k * RY}, right}; break;
    case 2: p = {left, {s, RY + k * RY}, {RX - k * RX, 2 * RY - s}, bottom}; break;
    default: p = {right, {2 * RX - s, RY + k * RY}, {RX + k * RX, 2 * RY - s}, bottom}; break;
  }
  // Moves the arc from the box's coordinates to those of cell (i, j). With a 10 × 20 cell, rx = 2,
  // i = 1 and thickness 2, the top point (20, 1) becomes (10, 1), on this cell's right edge.
  for (raster::Point& q : p) q = sprite_point(c, q.x - i * width, q.y - j * height);
  const PathNode nodes[2] = {{p[0], {}, {}, PathNodeKind::move_to}, {p[1], p[2], p[3], PathNodeKind::curve_to}};
  return sprite_stroke(c, nodes, 2, thickness);
}

Result<void> sprite_draw_circle_arc_piece(uint32_t code, SpriteCanvas& c, uint32_t width, uint32_t height,
                                          const FontMetrics& m) {
  if (code - 0x1CC30 >= 16) return {};
  const ArcPiece& a = kArcPieces[code - 0x1CC30];
  return sprite_draw_ellipse_arc(c, width, height, m.box_thickness, a.quadrant, a.i, a.j, a.r, a.r);
}

Result<void> sprite_draw_half_ellipse(uint32_t code, SpriteCanvas& c, uint32_t width, uint32_t height,
                                      const FontMetrics& m) {
  if (code != 0x1CE0B && code != 0x1CE0C) return {};
  const uint8_t first = code == 0x1CE0B ? 0 : 1;
  const double i = first;
  // The ellipse is 2 cells wide and 1 high. 0x1CE0B draws quarters 0 and 2, its left half, in cell
  // 0, and 0x1CE0C quarters 1 and 3 in cell 1, so the two glyphs side by side close the shape.
  if (auto r = sprite_draw_ellipse_arc(c, width, height, m.box_thickness, first, i, 0, 1, 0.5); !r) return r;
  return sprite_draw_ellipse_arc(c, width, height, m.box_thickness, uint8_t(first + 2), i, 0, 1, 0.5);
}

Result<void> sprite_draw_legacy_supplement(uint32_t code, SpriteCanvas& c, uint32_t width, uint32_t height,
                                           const FontMetrics& m) {
  SpriteDrawFn draw = nullptr;
  // The range ends matter to the functions behind them: sprite_draw_separated_quadrant reads only
  // the low four bits and doesn't check the code itself, so 0x1CC21 to 0x1CC2F gives it patterns 1
  // to 15.
  if (code >= 0x1CC1B && code <= 0x1CC1E) draw = sprite_draw_corner_tick;
  else if (code >= 0x1CC21 && code <= 0x1CC2F) draw = sprite_draw_separated_quadrant;
  else if (code >= 0x1CC30 && code <= 0x1CC3F) draw = sprite_draw_circle_arc_piece;
  else if (code >= 0x1CD00 && code <= 0x1CDE5) draw = sprite_draw_octant;
  else if (code == 0x1CE00 || code == 0x1CE01) draw = sprite_draw_half_circle_pair;
  else if (code == 0x1CE0B || code == 0x1CE0C) draw = sprite_draw_half_ellipse;
  else if (code >= 0x1CE16 && code <= 0x1CE19) draw = sprite_draw_vertical_tick;
  else if (code >= 0x1CE51 && code <= 0x1CE8F) draw = sprite_draw_separated_sextant;
  else if (code >= 0x1CE90 && code <= 0x1CEAF) draw = sprite_draw_sixteenth;
  return draw != nullptr ? draw(code, c, width, height, m) : Result<void>{};
}

}  // namespace plinket::font
