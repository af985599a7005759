#include "engine/renderer/metal_render_target.h"

namespace plinket::renderer {

namespace iosurface = orvane::iosurface;

Result<RenderTarget> render_target_init(const GpuDevice& device, BlendingMode blending, uint32_t width,
                                        uint32_t height) {
  iosurface::Frame* surface = iosurface::frame_create(width, height);
  if (surface == nullptr) return fail(Error::OutOfMemory);
  auto texture = texture_init(device, blending_color_pixel_format(blending), width, height, std::nullopt);
  if (!texture) {
    iosurface::frame_release(surface);
    return fail(texture.error());
  }
  iosurface::frame_set_texture(surface, texture->texture.name);
  return RenderTarget{surface, *texture, width, height};
}

Result<void> render_target_read_back(RenderTarget& target) {
  if (iosurface::frame_retain_count(target.surface) != 1) return fail(Error::InvalidState);
  if (!orvane::metal::texture_read(target.texture.texture, iosurface::frame_pixels(target.surface))) {
    return fail(Error::OpenGLFailed);
  }
  iosurface::frame_pixels_changed(target.surface);
  return {};
}

void render_target_deinit(RenderTarget& target) {
  if (target.surface != nullptr) {
    iosurface::frame_set_purgeable(target.surface, iosurface::Purgeable::empty);
    iosurface::frame_set_texture(target.surface, 0);
    iosurface::frame_release(target.surface);
  }
  texture_deinit(target.texture);
  target = RenderTarget{};
}

Result<void> render_target_resize(RenderTarget& target, CustomShaderState* custom, const GpuDevice& device,
                                  BlendingMode blending, uint32_t width, uint32_t height) {
  if (custom != nullptr) {
    if (auto resized = custom_shader_state_resize(*custom, device, blending, width, height); !resized) {
      return fail(resized.error());
    }
  }
  auto replacement = render_target_init(device, blending, width, height);
  if (!replacement) return fail(replacement.error());
  render_target_deinit(target);
  target = *replacement;
  return {};
}

}  // namespace plinket::renderer
