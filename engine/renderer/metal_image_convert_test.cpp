/*
 * Converts a small image of each format and compares the bytes, then makes an allocation fail and
 * checks that the image is unchanged. The samples are copied into allocator memory because the
 * conversion frees the pixels it replaces.
 */
#include "engine/renderer/metal_image_convert.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/base/failing_allocator.h"

namespace plinket::renderer {
namespace {

std::span<uint8_t> owned(const Allocator& allocator, const std::vector<uint8_t>& bytes) {
  std::span<uint8_t> out = allocator.alloc_array<uint8_t>(bytes.size());
  std::copy(bytes.begin(), bytes.end(), out.begin());
  return out;
}

TEST(MetalImageConvert, EveryFormatBecomesRgba) {
  struct Case {
    ImagePixelFormat format;
    std::vector<uint8_t> in;
    std::vector<uint8_t> out;
  };
  // Colour channels differ within a pixel, so a wrong order would show. The alphas 9 and 40 must
  // survive, while formats without alpha must gain 255.
  const Case kCases[] = {
      {ImagePixelFormat::gray, {7, 200}, {7, 7, 7, 255, 200, 200, 200, 255}},
      {ImagePixelFormat::gray_alpha, {7, 9}, {7, 7, 7, 9}},
      {ImagePixelFormat::rgb, {1, 2, 3}, {1, 2, 3, 255}},
      {ImagePixelFormat::bgr, {1, 2, 3, 4, 5, 6}, {3, 2, 1, 255, 6, 5, 4, 255}},
      {ImagePixelFormat::bgra, {1, 2, 3, 40}, {3, 2, 1, 40}},
      {ImagePixelFormat::rgba, {1, 2, 3, 40}, {1, 2, 3, 40}},
  };
  const Allocator allocator = c_allocator();
  for (const Case& c : kCases) {
    ImagePixels image{owned(allocator, c.in), c.format};
    ASSERT_TRUE(image_convert_to_rgba(allocator, image)) << int(c.format);
    EXPECT_EQ(image.format, ImagePixelFormat::rgba);
    EXPECT_EQ(std::vector<uint8_t>(image.pixels.begin(), image.pixels.end()), c.out) << int(c.format);
    // The conversion has already freed any pixels it replaced, so one free of the current span is
    // left to do.
    allocator.free_array(image.pixels);
  }
}

TEST(MetalImageConvert, OutOfMemoryLeavesTheImageAsItWas) {
  const Allocator allocator = c_allocator();
  const std::vector<uint8_t> bgr = {1, 2, 3};
  ImagePixels image{owned(allocator, bgr), ImagePixelFormat::bgr};
  // Index 0 fails the first allocation, which is the output buffer of the BGR conversion.
  FailingAllocator failing{.fail_index = 0};
  EXPECT_EQ(image_convert_to_rgba(failing.allocator(), image).error(), Error::OutOfMemory);
  EXPECT_EQ(image.format, ImagePixelFormat::bgr);
  EXPECT_EQ(std::vector<uint8_t>(image.pixels.begin(), image.pixels.end()), bgr);
  allocator.free_array(image.pixels);
}

}  // namespace
}  // namespace plinket::renderer
