/*
 * Runs passes on tiny targets and compares the pixels read back with values worked out by hand.
 * One test only clears, in a plain and an sRGB format; the other sends a single quad through
 * instance records, a uniform block, an atlas texture and blending. Pixels are in BGRA order
 * throughout, so opaque red reads {0, 0, 255, 255}.
 */
#include "platform/metal/render_pass.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

#include "platform/metal/device_test_util.h"
#include "platform/metal/fence.h"

namespace orvane::metal {
namespace {

// Vertices 0 to 3 become the corners (0,0), (1,0), (0,1), (1,1), the order a triangle strip needs.
// Pixel y is flipped so that row 0 lies at clip y 1. The test's rect (1, 0, 2, 2) on a 4 x 3
// target spans clip x -0.5 to 0.5 and y 1 down to -1/3.
constexpr std::string_view kQuadVertex = R"(#version 430 core
layout(location = 0) in uvec4 rect;  // x, y, width, height in target pixels
layout(location = 1) in uvec2 source;  // top-left in the atlas
out vec2 texel;
layout(binding = 1, std140) uniform Frame { vec4 colour; vec2 target_size; };
void main() {
  vec2 corner = vec2(float(gl_VertexID & 1), float((gl_VertexID >> 1) & 1));
  vec2 pixel = vec2(rect.xy) + corner * vec2(rect.zw);
  texel = vec2(source) + corner * vec2(rect.zw);
  gl_Position = vec4(pixel.x / target_size.x * 2.0 - 1.0, 1.0 - pixel.y / target_size.y * 2.0, 0.0, 1.0);
}
)";

// texelFetch takes whole texel coordinates and does no filtering. At a pixel's centre `texel` is a
// half, such as 1.5, which truncates to texel 1. Scaling all of `colour` by coverage gives the
// premultiplied result that the blending expects.
constexpr std::string_view kQuadFragment = R"(#version 430 core
layout(binding = 0) uniform sampler2D atlas;
layout(binding = 1, std140) uniform Frame { vec4 colour; vec2 target_size; };
in vec2 texel;
out vec4 result;
void main() {
  float coverage = texelFetch(atlas, ivec2(texel), 0).r;
  result = colour * coverage;
}
)";

// 12 bytes, with `source` at offset 4: the offsets in kQuadAttributes and the stride must follow
// any change here. A rect's values are bytes, so none can exceed 255.
struct QuadInstance {
  uint8_t rect[4];
  uint32_t source[2];
};

constexpr std::array<VertexAttribute, 2> kQuadAttributes = {{
    {0, VertexFormat::uchar4, 0},
    {1, VertexFormat::uint2, 4},
}};

class RenderPassTest : public DeviceTest {
 protected:
  // Counts four bytes per pixel, so it suits the BGRA targets but not the r8 atlas.
  std::vector<uint8_t> read(const Texture& texture) {
    std::vector<uint8_t> pixels(size_t{texture.width} * texture.height * 4);
    EXPECT_TRUE(texture_read(texture, pixels));
    return pixels;
  }
};

// Every pixel of a cleared 3 x 2 target reads back as BGRA; an sRGB target
// stores the clear colour encoded (linear 0.5 is 188).
TEST_F(RenderPassTest, ClearReadsBackAsBgra) {
  struct Case {
    TextureFormat format;
    ClearColor clear;
    std::array<int, 4> bgra;
  };
  // The clear is given as RGBA and the expectation as BGRA, so blue 1.0 comes first as 255 and
  // green 0.25 is 63.75, stored as 64.
  const Case kCases[] = {
      {TextureFormat::bgra8, {0.5, 0.25, 1.0, 0.5}, {255, 64, 128, 128}},
      {TextureFormat::bgra8_srgb, {0.5, 0.5, 0.5, 1.0}, {188, 188, 188, 255}},
  };
  for (const Case& c : kCases) {
    auto target = texture_create(c.format, 3, 2);
    ASSERT_TRUE(target);
    auto pass = render_pass_begin(*target, c.clear);
    ASSERT_TRUE(pass);
    render_pass_end(*pass);
    std::vector<uint8_t> pixels = read(*target);
    for (size_t i = 0; i < pixels.size(); i += 4) {
      for (size_t channel = 0; channel < 4; ++channel) {
        // 0.5 is 127.5 in eight bits and may round either way, hence the tolerance of 1.
        EXPECT_NEAR(pixels[i + channel], c.bgra[channel], 1) << "pixel " << i / 4 << " channel " << channel;
      }
    }
    texture_release(*target);
  }
}

// A 2 x 2 glyph at (1, 1) of a 4 x 4 grayscale atlas, drawn at (1, 0) of a
// 4 x 3 target over a cleared background: the top row of memory is the top
// of the frame, and only the atlas region's texels reach it.
TEST_F(RenderPassTest, TexturedQuadFromAtlasRegion) {
  std::string log;
  auto pipeline = pipeline_create(
      {kQuadVertex, kQuadFragment, VertexLayout{kQuadAttributes, sizeof(QuadInstance)}, true}, &log);
  ASSERT_TRUE(pipeline) << log;
  auto atlas = texture_create(TextureFormat::r8, 4, 4);
  ASSERT_TRUE(atlas);
  // The border of 9s would show as a faint red if the quad fetched a texel outside its 2 x 2
  // region.
  const std::array<uint8_t, 16> atlas_bytes = {
      9, 9,   9,   9,  //
      9, 255, 0,   9,  //
      9, 128, 255, 9,  //
      9, 9,   9,   9,
  };
  ASSERT_TRUE(texture_replace_region(*atlas, 0, 0, 4, 4, atlas_bytes, 4));

  auto instances = buffer_create(sizeof(QuadInstance), StorageMode::shared);
  ASSERT_TRUE(instances);
  const QuadInstance quad{{1, 0, 2, 2}, {1, 1}};
  std::memcpy(instances->contents, &quad, sizeof quad);
  // In std140 the vec4 fills bytes 0 to 15 and the vec2 bytes 16 to 23; the block is padded to 32.
  auto tint = buffer_create(32, StorageMode::managed);
  ASSERT_TRUE(tint);
  const float frame[8] = {1, 0, 0, 1, 4, 3, 0, 0};  // red, then the target's size
  std::memcpy(tint->contents, frame, sizeof frame);
  buffer_did_modify_range(*tint, 0, sizeof frame);

  auto target = texture_create(TextureFormat::bgra8, 4, 3);
  ASSERT_TRUE(target);
  auto pass = render_pass_begin(*target, ClearColor{0, 0, 1, 1});
  ASSERT_TRUE(pass);
  render_pass_set_pipeline(*pass, *pipeline);
  render_pass_set_vertex_buffer(*pass, *instances, 0);
  render_pass_set_uniform_buffer(*pass, 1, *tint, 32);
  render_pass_set_texture(*pass, 0, *atlas);
  render_pass_draw(*pass, Primitive::triangle_strip, 4, 1);
  render_pass_end(*pass);
  Fence fence = fence_insert();
  // The wait is bounded at five seconds, so work that never finishes fails the test instead of
  // hanging it.
  EXPECT_EQ(fence_wait(fence, 5'000'000'000), FenceStatus::completed);
  fence_release(fence);

  std::vector<uint8_t> pixels = read(*target);
  auto pixel = [&](int x, int y) {
    // Four pixels a row and four bytes a pixel: (2, 1) starts at byte (4 + 2) * 4 = 24.
    const uint8_t* p = &pixels[(size_t(y) * 4 + size_t(x)) * 4];
    return std::array<int, 4>{p[0], p[1], p[2], p[3]};
  };
  const std::array<int, 4> blue{255, 0, 0, 255};
  EXPECT_EQ(pixel(0, 0), blue);
  EXPECT_EQ(pixel(1, 0), (std::array<int, 4>{0, 0, 255, 255}));  // full coverage: red
  EXPECT_EQ(pixel(2, 0), blue);                                  // no coverage
  // Coverage 128/255 gives red 128 and leaves 255 * (1 - 128/255) = 127 of the blue.
  EXPECT_EQ(pixel(1, 1)[2], 128);                                // half coverage over blue
  EXPECT_EQ(pixel(1, 1)[0], 127);
  EXPECT_EQ(pixel(2, 1), (std::array<int, 4>{0, 0, 255, 255}));
  // This pixel and the next lie just right of and just below the quad, which covers columns 1 and
  // 2 of rows 0 and 1.
  EXPECT_EQ(pixel(3, 1), blue);
  EXPECT_EQ(pixel(1, 2), blue);
  EXPECT_EQ(tint->flushes, 1u);

  texture_release(*target);
  buffer_release(*tint);
  buffer_release(*instances);
  texture_release(*atlas);
  pipeline_release(*pipeline);
}

}  // namespace
}  // namespace orvane::metal
