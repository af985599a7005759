/*
 * Checks the format table by raw number, the two fatal paths of the size lookup, and the colour
 * format each blending mode picks.
 */
#include "engine/renderer/metal_pixel_format.h"

#include <gtest/gtest.h>

namespace plinket::renderer {
namespace {

TEST(MetalPixelFormat, BytesPerPixelFollowTheFormat) {
  struct Case {
    uint16_t number;
    uint32_t bytes;
  };
  // Numbers instead of names, so a row whose number or size is mistyped fails. Each size from 1 to
  // 16 bytes occurs, including the extended-range formats from 552 up.
  constexpr Case kCases[] = {
      {1, 1},   {10, 1},  {253, 1}, {25, 2},  {30, 2},  {40, 2},  {43, 2},   {250, 2}, {55, 4},
      {65, 4},  {70, 4},  {71, 4},  {80, 4},  {81, 4},  {90, 4},  {94, 4},   {554, 4}, {555, 4},
      {252, 4}, {255, 4}, {105, 8}, {115, 8}, {552, 8}, {553, 8}, {125, 16},
  };
  for (Case c : kCases) {
    EXPECT_EQ(pixel_format_bytes_per_pixel(static_cast<PixelFormat>(c.number)), c.bytes) << c.number;
  }
}

TEST(MetalPixelFormatDeathTest, InvalidAndUnknownFormatsStop) {
  EXPECT_DEATH(pixel_format_bytes_per_pixel(PixelFormat::invalid), "panic: invalid pixel format");
  // 260 falls in the gap between 255 and 552. The cast is well defined because the enum has a
  // fixed underlying type.
  EXPECT_DEATH(pixel_format_bytes_per_pixel(static_cast<PixelFormat>(260)),
               "panic: pixel format size unknown");
}

TEST(MetalPixelFormat, BlendingModePicksTheColourFormat) {
  EXPECT_EQ(blending_color_pixel_format(BlendingMode::native), PixelFormat::bgra8_unorm);
  EXPECT_EQ(blending_color_pixel_format(BlendingMode::linear), PixelFormat::bgra8_unorm_srgb);
  EXPECT_EQ(blending_color_pixel_format(BlendingMode::linear_corrected), PixelFormat::bgra8_unorm_srgb);
  EXPECT_EQ(static_cast<uint16_t>(PixelFormat::bgra8_unorm), 80);
  EXPECT_EQ(static_cast<uint16_t>(PixelFormat::bgra8_unorm_srgb), 81);
}

}  // namespace
}  // namespace plinket::renderer
