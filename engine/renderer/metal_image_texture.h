// Textures of terminal images and of the background image: sRGB RGBA of the
// image's size, filled from its converted pixels.
#pragma once

#include <cstdint>
#include <span>

#include "engine/base/error.h"
#include "engine/renderer/metal_device.h"
#include "engine/renderer/metal_texture.h"

namespace plinket::renderer {

// `rgba`: width x height x 4 bytes, straight alpha. UploadFailed when the
// texture cannot be made or filled.
Result<GpuTexture> image_texture_init(const GpuDevice& device, std::span<const uint8_t> rgba, uint32_t width,
                                      uint32_t height);

}  // namespace plinket::renderer
