/*
 * Draws a braille pattern as square dots in two columns and four rows. The layout is worked out
 * from the cell size alone, so dots line up between glyphs of one size.
 */
#include "engine/font/sprite/sprite_braille.h"

#include <algorithm>

#include "engine/font/sprite/sprite_canvas.h"

namespace plinket::font {

// A 9 × 18 cell starts with spacing 2, dot 2 and margin 1 both ways, leaving 1 column and 2 rows;
// these widen spacing_x to 3 and margin_y to 2.
BrailleLayout sprite_braille_layout(uint32_t W, uint32_t H) {
  BrailleLayout l;
  l.spacing_x = W / 4;
  l.spacing_y = H / 8;
  l.dot = std::min(l.spacing_x, l.spacing_y);
  l.margin_x = W / 8;
  l.margin_y = H / 16;
  // The leftovers hand out spare pixels: a dot first, then margins, spacing.
  int64_t lx = int64_t(W) - (int64_t(l.spacing_x) + 2 * (int64_t(l.dot) + l.margin_x));
  int64_t ly = int64_t(H) - (3 * int64_t(l.spacing_y) + 2 * int64_t(l.margin_y) + 4 * int64_t(l.dot));
  // One more pixel of dot costs 2 columns and 4 rows.
  if (l.dot == 0 && lx >= 2 && ly >= 4) {
    l.dot = 1;
    lx -= 2;
    ly -= 4;
  }
  if (l.margin_x == 0 && lx > 1) {
    l.margin_x = 1;
    lx -= 2;
  }
  if (l.margin_y == 0 && ly > 1) {
    l.margin_y = 1;
    ly -= 2;
  }
  if (lx > 0) {
    l.spacing_x++;
    lx--;
  }
  if (ly > 2) {
    l.spacing_y++;
    ly -= 3;
  }
  if (lx > 1) l.margin_x++;
  if (ly > 1) l.margin_y++;
  // The margins' 2 pixels are still counted in lx and ly, hence 2 + 2 columns and 2 + 4 rows.
  if (lx > 3 && ly > 5) l.dot++;
  return l;
}

Result<void> sprite_draw_braille(uint32_t code, raster::SpriteCanvas& c, uint32_t width, uint32_t height,
                                 const FontMetrics&) {
  const BrailleLayout l = sprite_braille_layout(width, height);
  const uint8_t pattern = uint8_t(code - 0x2800);
  // Dot number n (bit n − 1): its column and row.
  static constexpr uint8_t kColumn[8] = {0, 0, 0, 1, 1, 1, 0, 1};
  // Dots 7 and 8 form the bottom row, so their bits come after both upper columns.
  static constexpr uint8_t kRow[8] = {0, 1, 2, 0, 1, 2, 3, 3};
  const int64_t d = l.dot;
  for (int bit = 0; bit < 8; bit++) {
    if (!(pattern >> bit & 1)) continue;
    const int64_t x = l.margin_x + kColumn[bit] * (d + l.spacing_x);
    const int64_t y = l.margin_y + kRow[bit] * (d + l.spacing_y);
    sprite_fill_rect(c, x, x + d, y, y + d);
  }
  return {};
}

}  // namespace plinket::font
