/*
 * Creates, fills and releases the renderer's textures, reporting each failure as
 * Error::OpenGLFailed. texture_init checks format and size before it creates anything, then fills
 * the new texture through texture_replace when bytes are given.
 */
#include "engine/renderer/metal_texture.h"

#include "engine/base/log.h"
#include "engine/renderer/metal_log.h"

namespace plinket::renderer {

Result<GpuTexture> texture_init(const GpuDevice& device, PixelFormat pixel_format, uint32_t width,
                                uint32_t height, std::optional<std::span<const uint8_t>> bytes) {
  const uint32_t bytes_per_pixel = pixel_format_bytes_per_pixel(pixel_format);
  const std::optional<orvane::metal::TextureFormat> format = pixel_format_texture_format(pixel_format);
  if (!format) {
    log_error(kMetalScope, "no OpenGL texture format for pixel format {}",
              static_cast<uint16_t>(pixel_format));
    return fail(Error::OpenGLFailed);
  }
  // A side equal to the limit passes; 0 is not turned away here either, but left to
  // texture_create.
  if (width > device.max_texture_size || height > device.max_texture_size) {
    log_error(kMetalScope, "texture of {}x{} exceeds the device limit of {}", width, height,
              device.max_texture_size);
    return fail(Error::OpenGLFailed);
  }
  std::optional<orvane::metal::Texture> texture = orvane::metal::texture_create(*format, width, height);
  if (!texture) return fail(Error::OpenGLFailed);
  GpuTexture result{*texture, width, height, bytes_per_pixel};
  if (bytes) {
    if (auto written = texture_replace(result, width, height, *bytes); !written) {
      // The texture already exists at this point, so a failed fill has to release it or its name
      // would be lost.
      texture_deinit(result);
      return fail(written.error());
    }
  }
  return result;
}

Result<void> texture_replace(GpuTexture& texture, uint32_t width, uint32_t height,
                             std::span<const uint8_t> bytes) {
  // Rows are taken as tightly packed: 30 pixels of 4 bytes give a stride of 120.
  const size_t bytes_per_row = size_t{width} * texture.bytes_per_pixel;
  if (!orvane::metal::texture_replace_region(texture.texture, 0, 0, width, height, bytes, bytes_per_row)) {
    return fail(Error::OpenGLFailed);
  }
  return {};
}

void texture_deinit(GpuTexture& texture) {
  orvane::metal::texture_release(texture.texture);
  // Clearing the record drops the released name; render targets read a name of 0 as having no
  // texture.
  texture = GpuTexture{};
}

}  // namespace plinket::renderer
