/*
 * Makes an sRGB texture from pixels whose byte count fits the image's size, and reports any
 * failure as UploadFailed.
 */
#include "engine/renderer/metal_image_texture.h"

namespace plinket::renderer {

Result<GpuTexture> image_texture_init(const GpuDevice& device, std::span<const uint8_t> rgba, uint32_t width,
                                      uint32_t height) {
  // Widened before multiplying, since 40000 x 40000 x 4 exceeds 32 bits.
  if (rgba.size() != size_t{width} * height * 4) return fail(Error::UploadFailed);
  auto texture = texture_init(device, PixelFormat::rgba8_unorm_srgb, width, height, rgba);
  if (!texture) return fail(Error::UploadFailed);
  return *texture;
}

}  // namespace plinket::renderer
