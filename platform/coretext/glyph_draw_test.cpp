/*
 * Draws real glyphs into small cleared bitmaps and checks where the ink lands and what colour it
 * has. Each test loads a font, asks for the glyph's bounding box, moves that box to a known place
 * through the drawing's origin and translation, and then scans the pixels for the outermost inked
 * columns and rows. Expected rows are counted from the top of memory while the drawing's y runs up
 * from the bottom, hence the subtractions from the height.
 */
#include "platform/coretext/glyph_draw.h"

#include <gtest/gtest.h>

#include <vector>

namespace orvane::coretext {
namespace {

// Owns one reference to the descriptor and one to the font, both given back in the destructor.
struct Loaded {
  FontDescriptor* descriptor = nullptr;
  Font* font = nullptr;
  Loaded(const char* path, const char* family, double size) {
    descriptor = font_descriptor_create_for_file(path, 0, family, "Regular");
    font = font_create_with_descriptor(descriptor, size);
  }
  ~Loaded() {
    font_release(font);
    font_descriptor_release(descriptor);
  }
  uint16_t glyph(std::span<const uint16_t> units) const {
    // Room for a surrogate pair, whose glyph is taken from the first slot; `units` may hold at
    // most two.
    uint16_t g[2] = {0, 0};
    font_glyphs_for_characters(font, units, {g, units.size()});
    return g[0];
  }
};

// Columns and rows with any ink, as [first, last] of each.
struct Ink {
  // The limits start inverted so the first inked pixel replaces all four; a blank bitmap leaves
  // left greater than right.
  int left = 1 << 30, right = -1, top = 1 << 30, bottom = -1;
};

Ink ink_of(const std::vector<uint8_t>& pixels, uint32_t width, uint32_t height, uint32_t depth) {
  Ink ink;
  for (uint32_t y = 0; y < height; ++y) {
    for (uint32_t x = 0; x < width; ++x) {
      // The last byte of a pixel is its coverage: the only byte at depth 1, the alpha of BGRA at
      // depth 4. Rows are taken as packed, with no padding.
      if (pixels[(size_t(y) * width + x) * depth + depth - 1] == 0) continue;
      ink.left = std::min(ink.left, int(x));
      ink.right = std::max(ink.right, int(x));
      ink.top = std::min(ink.top, int(y));
      ink.bottom = std::max(ink.bottom, int(y));
    }
  }
  return ink;
}

TEST(GlyphDraw, AnOutlineLandsWhereTheDrawingPutsIt) {
  Loaded jb(PLINKET_TEST_FONT_JETBRAINS_MONO, "JetBrains Mono", 20);
  ASSERT_NE(jb.font, nullptr);
  const uint16_t unit = 'H';
  const uint16_t h = jb.glyph({&unit, 1});
  Rect box;
  font_bounding_rects_for_glyphs(jb.font, {&h, 1}, {&box, 1});
  const uint32_t w = 40, ht = 40;
  std::vector<uint8_t> pixels(w * ht, 0);
  // The box's bottom-left corner at (5, 3), y up from the bottom row.
  const GlyphDrawing drawing{.translate_x = 5, .translate_y = 3, .origin_x = -box.x, .origin_y = -box.y};
  ASSERT_TRUE(font_draw_glyph(jb.font, h, drawing, {pixels.data(), w, ht, w, GlyphBitmapFormat::alpha8}));
  const Ink ink = ink_of(pixels, w, ht, 1);
  EXPECT_EQ(ink.left, 5);
  EXPECT_NEAR(ink.right, 5 + box.width, 1);
  // Three empty rows lie below the box, so the lowest inked row is 40 - 1 - 3 = 36.
  EXPECT_EQ(ink.bottom, int(ht) - 1 - 3);
  EXPECT_NEAR(ink.top, ht - 3 - box.height, 1);

  // Emboldened by 2 pixels, as a stroke of that width: one more on each side.
  std::vector<uint8_t> bold(w * ht, 0);
  GlyphDrawing stroked = drawing;
  // Growth of 2 adds 1 on each side, so moving by 1 keeps the left and bottom edges in place and
  // the whole 2 shows up on the right.
  stroked.translate_x += 1;
  stroked.translate_y += 1;
  stroked.stroke_width = 2;
  ASSERT_TRUE(font_draw_glyph(jb.font, h, stroked, {bold.data(), w, ht, w, GlyphBitmapFormat::alpha8}));
  const Ink wide = ink_of(bold, w, ht, 1);
  EXPECT_EQ(wide.left, ink.left);
  EXPECT_EQ(wide.bottom, ink.bottom);
  EXPECT_NEAR(wide.right, ink.right + 2, 1);
}

TEST(GlyphDraw, AColourBitmapIsResampledPremultiplied) {
  Loaded emoji(PLINKET_TEST_FONT_NOTO_EMOJI, "Noto Color Emoji", 32);
  ASSERT_NE(emoji.font, nullptr);
  const uint16_t units[2] = {0xD83D, 0xDE00};
  const uint16_t g = emoji.glyph(units);
  ASSERT_NE(g, 0);
  Rect box;
  font_bounding_rects_for_glyphs(emoji.font, {&g, 1}, {&box, 1});
  const uint32_t w = 48, ht = 48;
  std::vector<uint8_t> pixels(w * ht * 4, 0);
  const GlyphDrawing drawing{.origin_x = -box.x, .origin_y = -box.y};
  ASSERT_TRUE(font_draw_glyph(emoji.font, g, drawing, {pixels.data(), w, ht, w * 4,
                                                       GlyphBitmapFormat::bgra_premultiplied}));
  const Ink ink = ink_of(pixels, w, ht, 4);
  // The strike's bitmap keeps a little transparent margin inside its box,
  // the same on both sides.
  EXPECT_LE(ink.left, 4);
  // Adding 1 turns the last column into its right edge: ink in columns 4 to 35 is centred on (4 +
  // 35 + 1) / 2 = 20.
  EXPECT_NEAR((ink.left + ink.right + 1) / 2.0, box.width / 2, 1.5);
  EXPECT_NEAR((ink.top + ink.bottom + 1) / 2.0, ht - box.height / 2, 1.5);
  size_t coloured = 0;
  for (size_t i = 0; i < pixels.size(); i += 4) {
    // Premultiplied colour can't exceed its alpha.
    EXPECT_LE(pixels[i], pixels[i + 3]);
    EXPECT_LE(pixels[i + 1], pixels[i + 3]);
    EXPECT_LE(pixels[i + 2], pixels[i + 3]);
    // Red differing from blue proves real colour; an outline drawn in white writes four equal
    // bytes and would count nothing.
    coloured += pixels[i + 2] != pixels[i];
  }
  EXPECT_GT(coloured, 100u);
}

}  // namespace
}  // namespace orvane::coretext
