/*
 * Checks the pixel conversions against words worked out by hand: first how a word lies in memory,
 * then how values change between formats, then when a pixel counts as opaque. The middle part is a
 * table whose rows go through pixel_to_format, so a further case needs a row and no new code.
 */
#include "engine/raster/pixel_format.h"

#include <gtest/gtest.h>

#include <cstring>

namespace plinket::raster {
namespace {

// The byte comparison holds on a little-endian host. Swapping red and blue turns 0x80402010 into
// 0x80102040, which lies in memory as 40 20 10 80.
TEST(PixelFormat, WordsLieLittleEndianInTheirChannelOrder) {
  const Pixel argb{0x80402010, PixelFormat::argb};
  const uint32_t words[2] = {argb.value, pixel_to_format_abgr(argb)};
  uint8_t bytes[8];
  std::memcpy(bytes, words, sizeof bytes);
  const uint8_t expected[8] = {0x10, 0x20, 0x40, 0x80, 0x40, 0x20, 0x10, 0x80};
  EXPECT_EQ(0, std::memcmp(bytes, expected, sizeof bytes));
  // Red 0x40 >> 3 is 8, green 0x20 >> 2 is 8 and blue 0x10 >> 3 is 2, so the word is 2 << 11 | 8
  // << 5 | 8.
  EXPECT_EQ(pixel_to_format_bgr565(argb), 0x1108);
}

struct Conversion {
  Pixel from;
  PixelFormat to;
  uint32_t expected;
};

// Alpha 200 is 0xC8, whose top four bits give 12; repeating those bits gives 0xCC, or 204, so a
// round trip loses precision. An alpha-only source has colour 0, and a source without alpha
// supplies 255.
TEST(PixelFormat, ConversionsWidenByReplicationAndNarrowByTruncation) {
  const Conversion cases[] = {
      {{0x001F, PixelFormat::bgr565}, PixelFormat::argb, 0xFFFF0000},  // opaque red
      {{0xFFFF, PixelFormat::bgr565}, PixelFormat::abgr, 0xFFFFFFFF},
      {{0x07E0, PixelFormat::bgr565}, PixelFormat::xbgr, 0x0000FF00},
      {{0x80402010, PixelFormat::argb}, PixelFormat::xrgb, 0x00402010},
      {{0x80402010, PixelFormat::argb}, PixelFormat::xbgr, 0x00102040},
      {{0xAA402010, PixelFormat::xrgb}, PixelFormat::argb, 0xFF402010},
      {{0xAA402010, PixelFormat::xrgb}, PixelFormat::xrgb, 0xAA402010},  // unchanged, unused bits too
      {{200, PixelFormat::alpha8}, PixelFormat::argb, 0xC8000000},
      {{200, PixelFormat::alpha8}, PixelFormat::xrgb, 0},
      {{200, PixelFormat::alpha8}, PixelFormat::bgr565, 0},
      {{200, PixelFormat::alpha8}, PixelFormat::alpha4, 12},
      {{12, PixelFormat::alpha4}, PixelFormat::alpha8, 204},
      {{127, PixelFormat::alpha8}, PixelFormat::alpha1, 0},
      {{128, PixelFormat::alpha8}, PixelFormat::alpha1, 1},
      {{0x80000000, PixelFormat::abgr}, PixelFormat::alpha2, 2},
      {{0xFF, PixelFormat::alpha2}, PixelFormat::alpha4, 15},  // only the low bits count
      {{2, PixelFormat::alpha2}, PixelFormat::alpha4, 10},
      {{9, PixelFormat::alpha4}, PixelFormat::alpha2, 2},
      {{8, PixelFormat::alpha4}, PixelFormat::alpha1, 1},
      {{1, PixelFormat::alpha2}, PixelFormat::alpha1, 0},
      {{1, PixelFormat::alpha1}, PixelFormat::alpha4, 15},
      {{1, PixelFormat::alpha1}, PixelFormat::abgr, 0xFF000000},
      {{0, PixelFormat::xrgb}, PixelFormat::alpha8, 255},
  };
  for (const Conversion& c : cases) {
    EXPECT_EQ(pixel_to_format(c.from, c.to), c.expected)
        << "from " << int(c.from.format) << " value " << c.from.value << " to " << int(c.to);
  }
}

TEST(PixelFormat, OpaqueMeansFullAlphaInTheFormatsOwnWidth) {
  EXPECT_TRUE(pixel_is_opaque({0xFF000000, PixelFormat::abgr}));
  EXPECT_FALSE(pixel_is_opaque({0xFE000000, PixelFormat::abgr}));
  // Without an alpha channel the stored bits do not matter, so even a zero word is opaque.
  EXPECT_TRUE(pixel_is_opaque({0, PixelFormat::xrgb}));
  EXPECT_TRUE(pixel_is_opaque({0, PixelFormat::bgr565}));
  EXPECT_TRUE(pixel_is_opaque({15, PixelFormat::alpha4}));
  EXPECT_FALSE(pixel_is_opaque({14, PixelFormat::alpha4}));
  EXPECT_TRUE(pixel_is_opaque({1, PixelFormat::alpha1}));
}

}  // namespace
}  // namespace plinket::raster
