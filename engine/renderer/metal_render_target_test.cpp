/*
 * Exercises render targets on a real OpenGL device, using an extra frame_retain to play the view
 * that still shows a frame. The tests follow one rule through read-back, claim, release and
 * resize: what a view holds keeps its contents, and the target either refuses to write or moves to
 * a new frame. Failures are provoked by asking for one pixel more than the device's texture limit,
 * after which the old objects must still be in place. Shared frames are tested by setting
 * frames_shared on a copy of the device record.
 */
#include "engine/renderer/metal_render_target.h"

#include <gtest/gtest.h>

#include "engine/renderer/metal_custom_shader_state.h"
#include "engine/renderer/metal_test_util.h"
#include "platform/metal/gl.h"
#include "platform/metal/render_pass.h"

namespace plinket::renderer {
namespace {

namespace iosurface = orvane::iosurface;

using MetalRenderTargetTest = MetalTest;

// A success is reported as Error::Unknown, so a call that unexpectedly succeeds fails the
// comparison instead of having a missing error read from it.
template <typename T>
Error error_of(const Result<T>& result) {
  return result ? Error::Unknown : result.error();
}

TEST_F(MetalRenderTargetTest, ReadBackFillsTheFrameWithPremultipliedBgra) {
  auto target = render_target_init(gpu_, BlendingMode::native, 3, 2);
  ASSERT_TRUE(target);
  EXPECT_EQ(iosurface::frame_texture(target->surface), target->texture.texture.name);
  auto pass =
      orvane::metal::render_pass_begin(target->texture.texture, orvane::metal::ClearColor{0.5, 0, 0, 0.5});
  ASSERT_TRUE(pass);
  orvane::metal::render_pass_end(*pass);

  const uint64_t serial = iosurface::frame_serial(target->surface);
  ASSERT_TRUE(render_target_read_back(*target));
  EXPECT_NE(iosurface::frame_serial(target->surface), serial);
  std::span<const uint8_t> pixels = iosurface::frame_pixels(target->surface);
  // 3 x 2 pixels of 4 bytes make 24. In BGRA order red is byte 2 and alpha byte 3, and 0.5 x 255 =
  // 127.5 is stored as 128.
  ASSERT_EQ(pixels.size(), 24u);
  for (size_t i = 0; i < pixels.size(); i += 4) {
    EXPECT_EQ(pixels[i + 0], 0);
    EXPECT_EQ(pixels[i + 2], 128);
    EXPECT_EQ(pixels[i + 3], 128);
  }
  render_target_deinit(*target);
}

TEST_F(MetalRenderTargetTest, AFrameAViewHoldsIsNotWrittenOver) {
  auto target = render_target_init(gpu_, BlendingMode::linear, 2, 2);
  ASSERT_TRUE(target);
  // The second reference raises the count to 2, which is what makes the read-back refuse.
  iosurface::Frame* shown = iosurface::frame_retain(target->surface);
  const uint64_t serial = iosurface::frame_serial(shown);
  EXPECT_EQ(error_of(render_target_read_back(*target)), Error::InvalidState);
  EXPECT_EQ(iosurface::frame_serial(shown), serial);
  // Released by the renderer while shown: the view keeps its pixels.
  render_target_deinit(*target);
  EXPECT_EQ(iosurface::frame_pixels(shown).size(), 16u);
  iosurface::frame_release(shown);
}

// On a device whose objects the toolkit shares, a frame goes to the view as
// a texture: never drawn into while the view holds it, and deleted only
// once the view let it go.
TEST_F(MetalRenderTargetTest, ASharedFrameIsNeverDrawnOverWhileAViewHoldsIt) {
  // The flag is set on a copy, so the fixture's own device record stays as it was.
  GpuDevice device = gpu_;
  device.frames_shared = true;
  auto target = render_target_init(device, BlendingMode::native, 2, 2);
  ASSERT_TRUE(target);
  ASSERT_TRUE(target->shared);
  iosurface::Frame* first = target->surface;
  const uint32_t view = iosurface::frame_shared_texture(first);
  ASSERT_NE(view, 0u);
  EXPECT_TRUE(iosurface::frame_pixels(first).empty()) << "a shared frame is never read back";
  auto pass =
      orvane::metal::render_pass_begin(target->texture.texture, orvane::metal::ClearColor{0, 0, 1, 1});
  ASSERT_TRUE(pass);
  orvane::metal::render_pass_end(*pass);
  const uint64_t serial = iosurface::frame_serial(first);
  ASSERT_TRUE(render_target_read_back(*target));
  EXPECT_NE(iosurface::frame_serial(first), serial);

  // With a count of 1 the claim must keep the frame; only the retain below forces a replacement.
  ASSERT_TRUE(render_target_claim(*target, device, BlendingMode::native));
  EXPECT_EQ(target->surface, first) << "nobody else holds it";
  iosurface::Frame* shown = iosurface::frame_retain(first);
  ASSERT_TRUE(render_target_claim(*target, device, BlendingMode::native));
  ASSERT_NE(target->surface, first);
  EXPECT_TRUE(target->shared);
  std::vector<uint8_t> pixels(16);
  // The frame gives just the view's name, so its texture record is put together by hand to read
  // the pixels. Blue was cleared to 1, hence 255 in byte 0.
  const orvane::metal::Texture held{
      .name = view, .width = 2, .height = 2, .format = orvane::metal::TextureFormat::bgra8};
  ASSERT_TRUE(orvane::metal::texture_read(held, pixels));
  EXPECT_EQ(pixels[0], 255) << "the view still shows what was drawn";

  iosurface::frame_release(shown);
  EXPECT_TRUE(glIsTexture(view)) << "deleted at the next drawing, not on the releasing thread";
  // Dropping the last reference only queued the names; this call, made with the context current,
  // is what deletes them.
  orvane::metal::texture_delete_pending();
  EXPECT_FALSE(glIsTexture(view));
  render_target_deinit(*target);
  // The replacement's deinit queued its names too, so the queue is emptied again before the test
  // ends.
  orvane::metal::texture_delete_pending();
}

TEST_F(MetalRenderTargetTest, TargetLargerThanTheDeviceAllowsFails) {
  // texture_init turns this width down before a frame is made, so the error is OpenGLFailed and
  // not OutOfMemory.
  const uint32_t too_wide = gpu_.max_texture_size + 1;
  EXPECT_EQ(error_of(render_target_init(gpu_, BlendingMode::native, too_wide, 1)), Error::OpenGLFailed);
}

TEST_F(MetalRenderTargetTest, ResizeReplacesTheTargetAndTheCustomTexturesTogether) {
  auto target = render_target_init(gpu_, BlendingMode::native, 1, 1);
  auto state = custom_shader_state_init(gpu_, BlendingMode::native);
  ASSERT_TRUE(target && state);
  // Holding the 1 x 1 frame across the resize shows that releasing the old target leaves the view
  // its 4 bytes.
  iosurface::Frame* shown = iosurface::frame_retain(target->surface);
  ASSERT_TRUE(render_target_resize(*target, &*state, gpu_, BlendingMode::linear, 30, 20));
  EXPECT_EQ(iosurface::frame_width(target->surface), 30u);
  EXPECT_EQ(target->texture.texture.format, orvane::metal::TextureFormat::bgra8_srgb);
  EXPECT_EQ(state->front.width, 30u);
  EXPECT_EQ(state->back.height, 20u);
  // The old frame is still the view's, pixels and all.
  EXPECT_EQ(iosurface::frame_pixels(shown).size(), 4u);
  iosurface::frame_release(shown);

  // With no custom state the resize goes straight to the target. The new one fails before the old
  // is released, so both the pointer and the width must be unchanged.
  iosurface::Frame* before = target->surface;
  EXPECT_FALSE(
      render_target_resize(*target, nullptr, gpu_, BlendingMode::linear, gpu_.max_texture_size + 1, 20));
  EXPECT_EQ(target->surface, before);
  EXPECT_EQ(target->width, 30u);
  render_target_deinit(*target);
  custom_shader_state_deinit(*state);
}

TEST_F(MetalRenderTargetTest, CustomShaderStateResizeKeepsTheOldPairOnFailure) {
  auto state = custom_shader_state_init(gpu_, BlendingMode::linear);
  ASSERT_TRUE(state);
  EXPECT_EQ(state->front.width, 1u);
  EXPECT_EQ(state->uniforms.buffer.length, 4496u);
  ASSERT_TRUE(custom_shader_state_resize(*state, gpu_, BlendingMode::linear, 40, 30));
  EXPECT_EQ(state->back.width, 40u);
  EXPECT_EQ(state->back.height, 30u);
  // The texture name is compared as well as the width, since a pair made anew at the old size
  // would pass a check of the width alone.
  const uint32_t front = state->front.texture.name;
  EXPECT_FALSE(custom_shader_state_resize(*state, gpu_, BlendingMode::linear, gpu_.max_texture_size + 1, 30));
  EXPECT_EQ(state->front.texture.name, front);
  EXPECT_EQ(state->front.width, 40u);
  custom_shader_state_deinit(*state);
}

}  // namespace
}  // namespace plinket::renderer
