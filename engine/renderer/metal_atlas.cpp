/*
 * Keeps a GPU texture in step with a font atlas: it starts at 1 x 1, is remade when the atlas has
 * outgrown it, and then takes the atlas's bytes.
 */
#include "engine/renderer/metal_atlas.h"

#include "engine/terminal/fatal.h"

namespace plinket::renderer {

PixelFormat atlas_pixel_format(font::AtlasFormat format) {
  switch (format) {
    case font::AtlasFormat::grayscale:
      return PixelFormat::r8_unorm;
    case font::AtlasFormat::color:
      return PixelFormat::bgra8_unorm_srgb;
  }
  terminal::terminal_fatal("unsupported atlas format for OpenGL texture");
}

Result<GpuTexture> atlas_texture_init(const GpuDevice& device, font::AtlasFormat format) {
  return texture_init(device, atlas_pixel_format(format), 1, 1, std::nullopt);
}

Result<void> atlas_texture_sync(const GpuDevice& device, const font::Atlas& atlas, GpuTexture& texture) {
  // The width stands for both sides, since the textures made here are square. A 512 texture is
  // remade for a 1024 atlas and kept for a 256 one.
  if (texture.width < atlas.size) {
    auto grown = texture_init(device, atlas_pixel_format(atlas.format), atlas.size, atlas.size, std::nullopt);
    if (!grown) return fail(grown.error());
    texture_deinit(texture);
    texture = *grown;
  }
  return texture_replace(texture, atlas.size, atlas.size, atlas.data);
}

}  // namespace plinket::renderer
