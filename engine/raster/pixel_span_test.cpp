/*
 * Checks loads and stores on small byte arrays whose contents are compared bit by bit. A helper
 * wraps an array in a span, and the tests then vary format, count, offset and first index. Bytes
 * around the written pixels are compared too, because a batch may end inside a run or, for packed
 * formats, inside a byte.
 */
#include "engine/raster/pixel_span.h"

#include <gtest/gtest.h>

#include <cstring>

namespace plinket::raster {
namespace {

// The span points at the caller's array, which has to outlive it; count and first_index are in
// pixels, not bytes.
PixelSpan span_over(uint8_t* data, PixelFormat format, size_t count, uint32_t first_index = 0) {
  PixelSpan s;
  s.format = format;
  s.data = data;
  s.count = count;
  s.first_index = first_index;
  return s;
}

TEST(PixelSpan, ThirtyTwoBitFormatsLoadTheirBytesIntoChannelLanes) {
  uint8_t bytes[4] = {10, 20, 30, 40};
  const IntBlock abgr = pixel_span_load(span_over(bytes, PixelFormat::abgr, 1), 0, 1);
  EXPECT_EQ((std::array{abgr.c[0][0], abgr.c[1][0], abgr.c[2][0], abgr.c[3][0]}),
            (std::array<uint16_t, 4>{10, 20, 30, 40}));
  // The same bytes as above, but argb keeps blue lowest in memory, so red comes from the third
  // byte and blue from the first.
  const IntBlock argb = pixel_span_load(span_over(bytes, PixelFormat::argb, 1), 0, 1);
  EXPECT_EQ((std::array{argb.c[0][0], argb.c[1][0], argb.c[2][0], argb.c[3][0]}),
            (std::array<uint16_t, 4>{30, 20, 10, 40}));
  const IntBlock xbgr = pixel_span_load(span_over(bytes, PixelFormat::xbgr, 1), 0, 1);
  EXPECT_EQ(xbgr.c[3][0], 255);
  EXPECT_EQ(xbgr.c[3][15], 255);  // every alpha lane of an opaque format
}

TEST(PixelSpan, PartialLoadLeavesTheLanesPastTheCountZero) {
  uint8_t bytes[64];
  std::memset(bytes, 0xEE, sizeof bytes);
  // Uses a format with stored alpha, since an opaque one would show 255 in lanes 5 to 15.
  const IntBlock b = pixel_span_load(span_over(bytes, PixelFormat::argb, 16), 0, 5);
  for (int ch = 0; ch < 4; ch++) {
    for (int i = 0; i < kLanes; i++) EXPECT_EQ(b.c[ch][i], i < 5 ? 0xEE : 0) << ch << " " << i;
  }
}

TEST(PixelSpan, Bgr565LoadsWidenedAndOpaque) {
  uint16_t words[2] = {0xFFFF, 0x001F};
  const IntBlock b = pixel_span_load(span_over(reinterpret_cast<uint8_t*>(words), PixelFormat::bgr565, 2), 0, 2);
  EXPECT_EQ((std::array{b.c[0][0], b.c[1][0], b.c[2][0], b.c[3][0]}), (std::array<uint16_t, 4>{255, 255, 255, 255}));
  EXPECT_EQ((std::array{b.c[0][1], b.c[1][1], b.c[2][1], b.c[3][1]}), (std::array<uint16_t, 4>{255, 0, 0, 255}));
}

TEST(PixelSpan, PackedStoresReplaceOnlyTheirOwnBits) {
  uint8_t bytes[2] = {0x00, 0x00};
  IntBlock b;
  for (int i = 0; i < kLanes; i++) b.c[3][i] = 255;
  // Starting at field 3, the three pixels take the top two bits of the first byte and the low four
  // of the second, giving 0xC0 and 0x0F.
  pixel_span_store(span_over(bytes, PixelFormat::alpha2, 3, 3), 0, 3, b);
  EXPECT_EQ(bytes[0], 0xC0);
  EXPECT_EQ(bytes[1], 0x0F);

  uint8_t nibble[1] = {0x05};
  // 200 >> 4 is 12, which goes into the high nibble while the 5 below it stays. Loading widens 12
  // to 204, not back to 200.
  b.c[3][0] = 200;
  pixel_span_store(span_over(nibble, PixelFormat::alpha4, 1, 1), 0, 1, b);
  EXPECT_EQ(nibble[0], 0xC5);
  EXPECT_EQ(pixel_span_load(span_over(nibble, PixelFormat::alpha4, 1, 1), 0, 1).c[3][0], 204);

  uint8_t bits[1] = {0};
  // 128 and 127 lie on either side of the one-bit threshold, and the first pixel takes the lowest
  // bit.
  b.c[3][0] = 128;
  b.c[3][1] = 127;
  pixel_span_store(span_over(bits, PixelFormat::alpha1, 2), 0, 2, b);
  EXPECT_EQ(bits[0], 0x01);
}

TEST(PixelSpan, StoresWriteZeroIntoUnusedBitsAndStopAtTheCount) {
  uint32_t words[17];
  std::memset(words, 0x11, sizeof words);
  IntBlock b;
  for (int ch = 0; ch < 4; ch++) {
    for (int i = 0; i < kLanes; i++) b.c[ch][i] = uint16_t(0x80 + ch);
  }
  pixel_span_store(span_over(reinterpret_cast<uint8_t*>(words), PixelFormat::xrgb, 17), 0, 3, b);
  // Red 0x80, green 0x81 and blue 0x82 are kept; the alpha lane's 0x83 is replaced by 0 because
  // xrgb has no alpha.
  EXPECT_EQ(words[0], 0x00808182u);
  EXPECT_EQ(words[2], 0x00808182u);
  EXPECT_EQ(words[3], 0x11111111u);
  // A full store at offset 1 covers words 1 to 16, so the last word changes and word 0 keeps its
  // earlier value.
  pixel_span_store_full(span_over(reinterpret_cast<uint8_t*>(words), PixelFormat::abgr, 17), 1, b);
  EXPECT_EQ(words[16], 0x83828180u);
  EXPECT_EQ(words[0], 0x00808182u);

  uint16_t w565[1] = {0};
  b.c[0][0] = 0xFF;
  b.c[1][0] = 0x00;
  b.c[2][0] = 0x08;
  pixel_span_store(span_over(reinterpret_cast<uint8_t*>(w565), PixelFormat::bgr565, 1), 0, 1, b);
  EXPECT_EQ(w565[0], 0x081F);
}

TEST(PixelSpan, PackedLoadsCountFromTheFirstIndexPlusTheOffset) {
  uint8_t bytes[2] = {0b00011011, 0b11100100};  // alpha2 fields 3 2 1 0 | 0 1 2 3
  // First index 1 plus offset 2 starts the load at field 3, and fields 3 to 6 hold 0, 0, 1 and 2.
  // Two bits widen by repetition: 1 becomes 0x55, or 85, and 2 becomes 0xAA, or 170.
  const IntBlock b = pixel_span_load(span_over(bytes, PixelFormat::alpha2, 6, 1), 2, 4);
  EXPECT_EQ((std::array{b.c[3][0], b.c[3][1], b.c[3][2], b.c[3][3]}), (std::array<uint16_t, 4>{0, 0, 85, 170}));
}

}  // namespace
}  // namespace plinket::raster
