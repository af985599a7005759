/*
 * Syncs patterned atlases into textures and reads the texels back. The tests pin down when a
 * texture is remade, which bytes it holds afterwards, and that an unknown format ends the process.
 */
#include "engine/renderer/metal_atlas.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/renderer/metal_test_util.h"

namespace plinket::renderer {
namespace {

// An atlas whose pixel bytes are a pattern of their index.
struct TestAtlas {
  std::vector<uint8_t> bytes;
  font::Atlas atlas;

  TestAtlas(uint32_t size, font::AtlasFormat format) {
    const size_t depth = format == font::AtlasFormat::color ? 4 : 1;
    bytes.resize(size_t{size} * size * depth);
    // The cast wraps at 256: index 36 gives 252 and index 37 gives 259 - 256 = 3. As 7 is odd, the
    // four bytes of a texel all differ, so swapped channels would show.
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 7);
    atlas.data = bytes;
    atlas.size = size;
    atlas.format = format;
  }
};

using MetalAtlasTest = MetalTest;

TEST_F(MetalAtlasTest, ColourTextureIsRemadeOnlyWhenTheAtlasGrows) {
  auto texture = atlas_texture_init(gpu_, font::AtlasFormat::color);
  ASSERT_TRUE(texture);
  EXPECT_EQ(texture->width, 1u);
  EXPECT_EQ(texture->bytes_per_pixel, 4u);

  TestAtlas small(512, font::AtlasFormat::color);
  ASSERT_TRUE(atlas_texture_sync(gpu_, small.atlas, *texture));
  EXPECT_EQ(texture->width, 512u);
  // The name identifies the GPU object, so the same name after a second sync shows that the
  // texture was refilled and not remade.
  const uint32_t name = texture->texture.name;
  ASSERT_TRUE(atlas_texture_sync(gpu_, small.atlas, *texture));
  EXPECT_EQ(texture->texture.name, name);

  TestAtlas large(1024, font::AtlasFormat::color);
  ASSERT_TRUE(atlas_texture_sync(gpu_, large.atlas, *texture));
  EXPECT_EQ(texture->width, 1024u);
  EXPECT_EQ(texture->height, 1024u);

  std::vector<uint8_t> read(large.bytes.size());
  ASSERT_TRUE(orvane::metal::texture_read(texture->texture, read));
  EXPECT_EQ(read, large.bytes);  // BGRA in, BGRA out
  texture_deinit(*texture);
}

TEST_F(MetalAtlasTest, GrayscaleUploadsIntoALargerTexture) {
  auto texture = atlas_texture_init(gpu_, font::AtlasFormat::grayscale);
  ASSERT_TRUE(texture);
  TestAtlas large(8, font::AtlasFormat::grayscale);
  ASSERT_TRUE(atlas_texture_sync(gpu_, large.atlas, *texture));
  // An atlas smaller than the texture (a new grid) fills its corner.
  TestAtlas small(4, font::AtlasFormat::grayscale);
  // The texture is 8 wide and the atlas 4, so the sync skips the regrowth and uploads only 4 x 4
  // texels.
  ASSERT_TRUE(atlas_texture_sync(gpu_, small.atlas, *texture));
  EXPECT_EQ(texture->width, 8u);
  std::vector<uint8_t> read(64);
  ASSERT_TRUE(orvane::metal::texture_read(texture->texture, read));
  for (uint32_t y = 0; y < 8; ++y) {
    for (uint32_t x = 0; x < 8; ++x) {
      // Rows are 4 bytes apart in the small atlas and 8 in the large one: texel (3,1) comes from
      // small.bytes[7], texel (4,1) from large.bytes[12].
      const uint8_t expected = x < 4 && y < 4 ? small.bytes[y * 4 + x] : large.bytes[y * 8 + x];
      EXPECT_EQ(read[y * 8 + x], expected) << x << "," << y;
    }
  }
  texture_deinit(*texture);
}

TEST(MetalAtlasDeathTest, UnknownAtlasFormatStops) {
  // The test relies on 1 being no case of the switch, so that control reaches the fatal call after
  // it.
  EXPECT_DEATH(atlas_pixel_format(static_cast<font::AtlasFormat>(1)),
               "unsupported atlas format for OpenGL texture");
}

}  // namespace
}  // namespace plinket::renderer
