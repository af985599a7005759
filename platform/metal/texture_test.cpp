/*
 * Exercises texture uploads, read-back and size limits against a real device from the shared
 * fixture. Small r8 textures keep one byte per pixel, so expected contents can be written out by
 * hand.
 */
#include "platform/metal/texture.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "platform/metal/device_test_util.h"

namespace orvane::metal {
namespace {

using TextureTest = DeviceTest;

TEST_F(TextureTest, RegionsRespectTheirRowPitchAndBounds) {
  auto texture = texture_create(TextureFormat::r8, 3, 2);
  ASSERT_TRUE(texture);
  // Two rows of 2 pixels, 4 bytes apart: the padding bytes never land.
  const std::array<uint8_t, 6> rows = {1, 2, 99, 99, 3, 4};
  ASSERT_TRUE(texture_replace_region(*texture, 1, 0, 2, 2, rows, 4));
  std::vector<uint8_t> read(6);
  ASSERT_TRUE(texture_read(*texture, read));
  EXPECT_EQ(read, (std::vector<uint8_t>{0, 1, 2, 0, 3, 4}));

  struct Case {
    uint32_t x, y, width, height;
    size_t bytes, bytes_per_row;
  };
  // In order: 2 + 2 passes the width of 3, 1 + 2 passes the height of 2, 5 bytes fall short of the
  // 3 + 3 needed, and a pitch of 2 is less than a row of 3.
  for (Case c :
       {Case{2, 0, 2, 1, 2, 2}, Case{0, 1, 1, 2, 2, 1}, Case{0, 0, 3, 2, 5, 3}, Case{0, 0, 3, 1, 3, 2}}) {
    std::vector<uint8_t> bytes(c.bytes, 7);
    EXPECT_FALSE(texture_replace_region(*texture, c.x, c.y, c.width, c.height, bytes, c.bytes_per_row))
        << c.x << "," << c.y << " " << c.width << "x" << c.height;
  }
  std::vector<uint8_t> wrong_size(5);
  EXPECT_FALSE(texture_read(*texture, wrong_size));
  texture_release(*texture);
}

TEST_F(TextureTest, SidesOfZeroOrBeyondTheLimitAreRefused) {
  EXPECT_FALSE(texture_create(TextureFormat::rgba8, 0, 4));
  EXPECT_FALSE(texture_create(TextureFormat::rgba8, 4, 0));
  // This relies on the device's limit being below 1,048,576.
  EXPECT_FALSE(texture_create(TextureFormat::rgba8, 1u << 20, 1));
}

}  // namespace
}  // namespace orvane::metal
