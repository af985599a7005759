/*
 * Draws block elements by table lookup: the offset from U+2580 picks one band along a side of the
 * cell or a set of quadrants, and both end up as filled rectangles. The size comes from the
 * metrics' cell; the width and height arguments are ignored.
 */
#include "engine/font/sprite/sprite_block.h"

#include "engine/font/sprite/sprite_canvas.h"

namespace plinket::font {

using raster::SpriteCanvas;

namespace {

enum class Side : uint8_t { top, bottom, left, right, all };

// One band per glyph: its side and its fraction of the cell, with alpha.
struct BlockBand {
  Side side;
  // Measured from the named side; Side::all does not read it.
  double fraction;
  uint8_t alpha = 255;
};

// Quadrant bits: 1 upper left, 2 upper right, 4 lower left, 8 lower right.
constexpr uint8_t kUL = 1, kUR = 2, kLL = 4, kLR = 8;

// U+2580–U+2595 are bands; U+2596–U+259F quadrants (offsets 22 to 31).
constexpr BlockBand kBands[22] = {
    {Side::top, 0.5},    {Side::bottom, 0.125}, {Side::bottom, 0.25}, {Side::bottom, 0.375},
    {Side::bottom, 0.5}, {Side::bottom, 0.625}, {Side::bottom, 0.75}, {Side::bottom, 0.875},
    {Side::all, 1},      {Side::left, 0.875},   {Side::left, 0.75},   {Side::left, 0.625},
    {Side::left, 0.5},   {Side::left, 0.375},   {Side::left, 0.25},   {Side::left, 0.125},
    {Side::right, 0.5},  {Side::all, 1, 64},    {Side::all, 1, 128},  {Side::all, 1, 192},
    {Side::top, 0.125},  {Side::right, 0.125},
};

// Indexed by code − U+2596: U+2599 is entry 3, the upper left with both lower quadrants.
constexpr uint8_t kQuadrants[10] = {
    kLL, kLR, kUL, kUL | kLL | kLR, kUL | kLR, kUL | kUR | kLL, kUL | kUR | kLR, kUR, kUR | kLL, kUR | kLL | kLR,
};

void draw_band(SpriteCanvas& c, uint32_t w, uint32_t h, const BlockBand& b) {
  switch (b.side) {
    case Side::top: sprite_fill_rect(c, 0, w, 0, sprite_band_far(h, b.fraction), b.alpha); break;
    // Counted back from the bottom edge: a quarter of 3 rows is 0.75, rounded to 1, which fills
    // row 2.
    case Side::bottom: sprite_fill_rect(c, 0, w, h - sprite_band_far(h, b.fraction), h, b.alpha); break;
    case Side::left: sprite_fill_rect(c, 0, sprite_band_far(w, b.fraction), 0, h, b.alpha); break;
    case Side::right: sprite_fill_rect(c, w - sprite_band_far(w, b.fraction), w, 0, h, b.alpha); break;
    case Side::all: sprite_fill_rect(c, 0, w, 0, h, b.alpha); break;
  }
}

// Odd sizes make the halves share the middle column or row.
void draw_quadrants(SpriteCanvas& c, uint32_t w, uint32_t h, uint8_t quadrants) {
  // A 9 × 18 cell gives hw 5 and hh 9, so the columns are 0–5 and 4–9.
  const uint32_t hw = sprite_band_far(w, 0.5), hh = sprite_band_far(h, 0.5);
  if (quadrants & kUL) sprite_fill_rect(c, 0, hw, 0, hh);
  if (quadrants & kUR) sprite_fill_rect(c, w - hw, w, 0, hh);
  if (quadrants & kLL) sprite_fill_rect(c, 0, hw, h - hh, h);
  if (quadrants & kLR) sprite_fill_rect(c, w - hw, w, h - hh, h);
}

}  // namespace

Result<void> sprite_draw_block(uint32_t code, SpriteCanvas& c, uint32_t, uint32_t, const FontMetrics& m) {
  // Unsigned, so a code below U+2580 wraps to a huge offset. Like a code above U+259F it draws
  // nothing and still succeeds.
  const uint32_t offset = code - 0x2580;
  if (offset < 22) {
    draw_band(c, m.cell_width, m.cell_height, kBands[offset]);
  } else if (offset < 32) {
    draw_quadrants(c, m.cell_width, m.cell_height, kQuadrants[offset - 22]);
  }
  return {};
}

}  // namespace plinket::font
