/*
 * Compares the surface operations with exact buffer bytes and stored words, so that packing order
 * and the neighbours of a written field show up in the expected values. Small surfaces with odd
 * widths make packed rows share bytes. Memory comes from FailingAllocator, whose counters reveal
 * leaks and double frees; surfaces made directly are released by hand, while TestSurface releases
 * its own.
 */
#include "engine/raster/raster_surface.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/base/failing_allocator.h"
#include "engine/raster/raster_test_util.h"

namespace plinket::raster {
namespace {

using Surface = TestSurface;

TEST(RasterSurface, InitChecksWidthFirstAndReleasesNothingOnFailure) {
  FailingAllocator failing;
  // Both sizes are wrong here, so the error shows which one is checked first.
  EXPECT_EQ(raster_surface_init(failing.allocator(), 0, 0, {}).error(), Error::InvalidWidth);
  EXPECT_EQ(raster_surface_init(failing.allocator(), 1, 0, {}).error(), Error::InvalidHeight);
  // The two rejected sizes returned before allocating, so the request of the 4 × 4 surface is the
  // first one and fails.
  failing.fail_index = 0;
  EXPECT_EQ(raster_surface_init(failing.allocator(), 4, 4, {}).error(), Error::OutOfMemory);
  EXPECT_EQ(failing.live_bytes, 0u);
}

TEST(RasterSurface, InitFillsEveryPixelWithTheStoredWord) {
  Surface packed(5, 3, {2, PixelFormat::alpha2});  // 15 pixels in 4 bytes
  // The value 2 is binary 10, and four copies make 0xAA. The last byte holds only three pixels but
  // is filled whole.
  EXPECT_EQ(packed.bytes(), (std::vector<uint8_t>{0xAA, 0xAA, 0xAA, 0xAA}));
  Surface words(2, 2, {0x12345678, PixelFormat::xrgb});
  EXPECT_EQ(raster_surface_get(words.s, 3), 0x12345678u);  // unconverted
  EXPECT_EQ(words.counting.live_bytes, 16u);
}

TEST(RasterSurface, DeinitFreesTheBufferOnce) {
  FailingAllocator counting;
  RasterSurface s = raster_surface_init(counting.allocator(), 3, 3, {0, PixelFormat::bgr565}).value();
  raster_surface_deinit(s, counting.allocator());
  raster_surface_deinit(s, counting.allocator());  // empty buffer: frees nothing
  EXPECT_EQ(counting.frees, 1u);
  EXPECT_EQ(counting.live_bytes, 0u);
}

TEST(RasterSurface, PutPixelPlacesTheCellByThePaddingAndDropsWhatFallsOutside) {
  FailingAllocator a;
  SpriteCanvas canvas{raster_surface_init(a.allocator(), 20, 10, {0, PixelFormat::alpha8}).value(), a.allocator(), 5, 4};
  // With padding 5 and 4 this cell lands on pixel (0, 0); the next two calls land on column 20,
  // one past the last, and on column -1.
  raster_surface_put_pixel(canvas, -5, -4, 77);
  raster_surface_put_pixel(canvas, 20 - 5, 0, 99);
  raster_surface_put_pixel(canvas, -6, 0, 99);
  EXPECT_EQ(canvas.surface.buffer[0], 77);
  // Counting the non-zero bytes catches a stray write anywhere in the buffer, not just at the
  // expected place.
  size_t written = 0;
  for (size_t i = 0; i < canvas.surface.buffer_length; i++) written += canvas.surface.buffer[i] != 0;
  EXPECT_EQ(written, 1u);
  raster_surface_deinit(canvas.surface, a.allocator());
}

TEST(RasterSurface, PutPixelConvertsAlphaToTheSurfacesFormat) {
  struct Case {
    PixelFormat format;
    uint8_t alpha;
    uint32_t stored;
  };
  // An alpha-only source carries no colour, so xrgb and bgr565 store 0, while argb keeps 200 as
  // 0xC8 in its top byte. The alpha1 pair sits on both sides of the threshold.
  const Case cases[] = {
      {PixelFormat::alpha4, 200, 12}, {PixelFormat::alpha1, 127, 0},          {PixelFormat::alpha1, 128, 1},
      {PixelFormat::xrgb, 200, 0},    {PixelFormat::argb, 200, 0xC8000000u}, {PixelFormat::bgr565, 200, 0},
  };
  for (const Case& c : cases) {
    FailingAllocator a;
    // Starting from a non-zero word shows that the cases expecting 0 really write.
    SpriteCanvas canvas{raster_surface_init(a.allocator(), 3, 2, {0x5555, c.format}).value(), a.allocator()};
    raster_surface_put_pixel(canvas, 1, 1, c.alpha);
    EXPECT_EQ(raster_surface_get(canvas.surface, 4), c.stored) << int(c.format);
    raster_surface_deinit(canvas.surface, a.allocator());
  }
}

TEST(RasterSurface, PackedPixelsRunOnAcrossRowEnds) {
  Surface s(10, 2, {0, PixelFormat::alpha1});
  // The canvas copies the surface struct but shares its buffer, which the TestSurface releases; it
  // must not be deinitialized as well.
  SpriteCanvas canvas{s.s, {}};
  raster_surface_put_pixel(canvas, 0, 1, 255);
  // Pixel (0, 1) has linear index 10, which is bit 2 of byte 1, hence 0x04.
  EXPECT_EQ(s.bytes(), (std::vector<uint8_t>{0x00, 0x04, 0x00}));
}

TEST(RasterSurface, PaintSpanOfPackedPixelsKeepsTheFieldsAroundTheRun) {
  Surface s(12, 1, {0, PixelFormat::alpha4});
  raster_surface_paint_span(s.s, 0, 0, 12, {0x3, PixelFormat::alpha4});
  // Pixels 1 to 10 become 15. Pixel 0, the low half of the first byte, and pixel 11, the high half
  // of the last, keep their 3.
  raster_surface_paint_span(s.s, 1, 0, 10, {0xFF000000, PixelFormat::abgr});
  EXPECT_EQ(s.bytes(), (std::vector<uint8_t>{0xF3, 0xFF, 0xFF, 0xFF, 0xFF, 0x3F}));

  Surface two(16, 1, {0, PixelFormat::alpha2});
  raster_surface_paint_span(two.s, 1, 0, 2, {0x80, PixelFormat::alpha8});  // within one byte
  // Alpha 0x80 is stored as 2; in pixels 1 and 2 that gives 0x08 + 0x20 = 0x28.
  EXPECT_EQ(two.bytes(), (std::vector<uint8_t>{0x28, 0, 0, 0}));
  raster_surface_paint_span(two.s, 4, 0, 8, {0xFF, PixelFormat::alpha8});  // whole bytes only
  EXPECT_EQ(two.bytes(), (std::vector<uint8_t>{0x28, 0xFF, 0xFF, 0}));
}

TEST(RasterSurface, PaintSpanWithNoPixelsOrStartingOutsideWritesNothing) {
  const PixelFormat formats[] = {PixelFormat::argb, PixelFormat::bgr565, PixelFormat::alpha8, PixelFormat::alpha4,
                                 PixelFormat::alpha2, PixelFormat::alpha1};
  for (PixelFormat f : formats) {
    Surface s(9, 2, {0, f});
    const std::vector<uint8_t> before = s.bytes();
    raster_surface_paint_span(s.s, 3, 1, 0, {0xFFFFFFFF, PixelFormat::argb});
    raster_surface_paint_span(s.s, -1, 0, 2, {0xFFFFFFFF, PixelFormat::argb});
    // Without the bounds check, x = 9 would have linear index 9, the first pixel of row 1 and
    // still inside the buffer.
    raster_surface_paint_span(s.s, 9, 0, 2, {0xFFFFFFFF, PixelFormat::argb});
    raster_surface_paint_span(s.s, 0, 2, 2, {0xFFFFFFFF, PixelFormat::argb});
    EXPECT_EQ(s.bytes(), before) << int(f);
  }
}

TEST(RasterSurface, SpanOfPackedPixelsStartsAtTheByteOfItsFirstPixel) {
  Surface s(8, 2, {0, PixelFormat::alpha2});
  const PixelSpan span = raster_surface_span(s.s, 3, 0, 5);
  EXPECT_EQ(span.data, s.s.buffer);
  EXPECT_EQ(span.first_index, 3u);
  EXPECT_EQ(span.byte_count, 2u);
  EXPECT_EQ(span.count, 5u);
  const PixelSpan second_row = raster_surface_span(s.s, 1, 1, 2);
  // Pixel (1, 1) is linear pixel 9; at four pixels a byte that is place 1 in byte 2.
  EXPECT_EQ(second_row.data, s.s.buffer + 2);
  EXPECT_EQ(second_row.first_index, 1u);
  const PixelSpan outside = raster_surface_span(s.s, 8, 0, 1);
  EXPECT_EQ(outside.count, 0u);
  EXPECT_EQ(outside.byte_count, 0u);

  Surface words(4, 2, {0, PixelFormat::bgr565});
  EXPECT_EQ(raster_surface_span(words.s, 1, 1, 2).data, words.s.buffer + 5 * 2);
}

}  // namespace
}  // namespace plinket::raster
