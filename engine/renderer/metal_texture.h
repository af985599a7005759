// Textures of the renderer (atlases, images, render targets, custom-shader
// inputs): the OpenGL layer's texture with the pixel format's size.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "engine/base/error.h"
#include "engine/renderer/metal_device.h"
#include "engine/renderer/metal_pixel_format.h"
#include "platform/metal/texture.h"

namespace plinket::renderer {

struct GpuTexture {
  orvane::metal::Texture texture;
  uint64_t width = 0;
  uint64_t height = 0;
  uint64_t bytes_per_pixel = 0;
};

// A texture of the size, filled with `bytes` (rows of width x bytes per
// pixel, top row first) when given. OpenGLFailed when the texture cannot be
// made, a side exceeds the device's limit or the bytes are too few.
// OpenGL textures need neither the storage mode nor usage flags of the
// buffers: a texture is its device, format and size.
Result<GpuTexture> texture_init(const GpuDevice& device, PixelFormat pixel_format, uint32_t width,
                                uint32_t height, std::optional<std::span<const uint8_t>> bytes);
// Rewrites the top-left width x height pixels from rows of width x bytes
// per pixel; OpenGLFailed as above.
Result<void> texture_replace(GpuTexture& texture, uint32_t width, uint32_t height,
                             std::span<const uint8_t> bytes);
void texture_deinit(GpuTexture& texture);

}  // namespace plinket::renderer
