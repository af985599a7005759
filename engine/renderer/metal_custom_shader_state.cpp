/*
 * Builds, resizes and releases the GPU objects that custom shaders need in a frame slot. Init and
 * resize both get their textures from one helper that returns a full pair or nothing. Releases are
 * explicit calls, so each failure path gives back what was made before it.
 */
#include "engine/renderer/metal_custom_shader_state.h"

#include <optional>

namespace plinket::renderer {
namespace {

struct TexturePair {
  GpuTexture front;
  GpuTexture back;
};

// Makes two textures of one size, without initial pixels, in the colour format of the blending
// mode. If the second fails, the first is released, so no caller has to handle half a pair.
Result<TexturePair> make_pair(const GpuDevice& device, BlendingMode blending, uint32_t width,
                              uint32_t height) {
  const PixelFormat format = blending_color_pixel_format(blending);
  auto front = texture_init(device, format, width, height, std::nullopt);
  if (!front) return fail(front.error());
  auto back = texture_init(device, format, width, height, std::nullopt);
  if (!back) {
    texture_deinit(*front);
    return fail(back.error());
  }
  return TexturePair{*front, *back};
}

}  // namespace

Result<CustomShaderState> custom_shader_state_init(const GpuDevice& device, BlendingMode blending) {
  auto uniforms = gpu_buffer_init(device, kGlobalsBufferSize);
  if (!uniforms) return fail(uniforms.error());
  auto pair = make_pair(device, blending, 1, 1);
  if (!pair) {
    gpu_buffer_deinit(*uniforms);
    return fail(pair.error());
  }
  // Clamping makes coordinates outside 0 to 1 read the edge texels; repeating would bring in
  // colours from the opposite side.
  std::optional<orvane::metal::Sampler> sampler = orvane::metal::sampler_create({
      .min_filter = orvane::metal::Filter::linear,
      .mag_filter = orvane::metal::Filter::linear,
      .s = orvane::metal::AddressMode::clamp_to_edge,
      .t = orvane::metal::AddressMode::clamp_to_edge,
  });
  if (!sampler) {
    texture_deinit(pair->front);
    texture_deinit(pair->back);
    gpu_buffer_deinit(*uniforms);
    return fail(Error::OpenGLFailed);
  }
  return CustomShaderState{*uniforms, pair->front, pair->back, *sampler};
}

// Old and new pair exist together for a moment, so a resize needs memory for four textures. The
// uniforms and the sampler do not depend on the size and stay.
Result<void> custom_shader_state_resize(CustomShaderState& state, const GpuDevice& device,
                                        BlendingMode blending, uint32_t width, uint32_t height) {
  auto pair = make_pair(device, blending, width, height);
  if (!pair) return fail(pair.error());
  texture_deinit(state.front);
  texture_deinit(state.back);
  state.front = pair->front;
  state.back = pair->back;
  return {};
}

void custom_shader_state_deinit(CustomShaderState& state) {
  texture_deinit(state.front);
  texture_deinit(state.back);
  orvane::metal::sampler_release(state.sampler);
  gpu_buffer_deinit(state.uniforms);
}

}  // namespace plinket::renderer
