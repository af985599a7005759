// What a frame slot needs while custom shaders are loaded: the globals
// buffer, the front and back textures the passes read and write in turn,
// and the sampler the shaders read their input with.
#pragma once

#include <cstdint>

#include "engine/base/error.h"
#include "engine/renderer/metal_buffer.h"
#include "engine/renderer/metal_device.h"
#include "engine/renderer/metal_pixel_format.h"
#include "engine/renderer/metal_texture.h"
#include "platform/metal/sampler.h"

namespace plinket::renderer {

struct CustomShaderState {
  GpuBuffer uniforms;  // one Globals record
  GpuTexture front;
  GpuTexture back;
  orvane::metal::Sampler sampler;
};

// Textures of 1 x 1 until the first resize. OpenGLFailed; what was made
// before a failure is released.
Result<CustomShaderState> custom_shader_state_init(const GpuDevice& device, BlendingMode blending);
// Makes both new textures first and replaces the old pair only when both
// exist, so a failure leaves the state as it was.
Result<void> custom_shader_state_resize(CustomShaderState& state, const GpuDevice& device,
                                        BlendingMode blending, uint32_t width, uint32_t height);
void custom_shader_state_deinit(CustomShaderState& state);

}  // namespace plinket::renderer
