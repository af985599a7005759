/*
 * Manages the frame and texture a slot draws with, in two modes. A shared target's frame carries a
 * view of the texture and no pixels, so reading it back only gives the frame a new serial; any
 * other target copies its texture into the frame's pixels. Before drawing, render_target_claim
 * deals with shared targets and render_target_reclaim_texture with the others, each doing nothing
 * for the other kind. Reading back needs the target to hold the frame's sole reference, and
 * afterwards an unshared target may lend its texture to a spare.
 */
#include "engine/renderer/metal_render_target.h"

#include <span>
#include <utility>

namespace plinket::renderer {

namespace iosurface = orvane::iosurface;

namespace {

// The last holder may be a view on the main thread, with no context current.
void delete_frame_textures(iosurface::Frame* frame) {
  const uint32_t names[] = {iosurface::frame_texture(frame), iosurface::frame_shared_texture(frame)};
  orvane::metal::texture_delete_later(names);
}

}  // namespace

Result<RenderTarget> render_target_init(const GpuDevice& device, BlendingMode blending, uint32_t width,
                                        uint32_t height) {
  auto texture = texture_init(device, blending_color_pixel_format(blending), width, height, std::nullopt);
  if (!texture) return fail(texture.error());
  // A driver that makes no view leaves the frame to be read back; one the
  // toolkit samples needs no pixels of its own.
  const uint32_t view = device.frames_shared ? orvane::metal::texture_linear_view(texture->texture) : 0;
  // The view is 0 both when sharing is off and when the driver made none, so either case ends in a
  // frame with pixels that is read back.
  iosurface::Frame* surface =
      view != 0 ? iosurface::frame_create_without_pixels(width, height) : iosurface::frame_create(width, height);
  if (surface == nullptr) {
    // No frame owns the view yet, so it has to be disposed of by hand here, beside the texture.
    if (view != 0) orvane::metal::texture_delete_later(std::span(&view, 1));
    texture_deinit(*texture);
    return fail(Error::OutOfMemory);
  }
  iosurface::frame_set_texture(surface, texture->texture.name);
  RenderTarget target{surface, *texture, width, height};
  if (view != 0) {
    // From here the frame's callback deletes both names. The shared flag must go with it, or
    // render_target_deinit would delete the texture as well.
    iosurface::frame_share_texture(surface, view, delete_frame_textures);
    target.shared = true;
  }
  return target;
}

Result<void> render_target_claim(RenderTarget& target, const GpuDevice& device, BlendingMode blending) {
  // A count of 1 is the target's own reference, so no view can see the drawing. An unshared target
  // passes at once, because its view shows copied pixels.
  if (!target.shared || iosurface::frame_retain_count(target.surface) == 1) return {};
  auto replacement = render_target_init(device, blending, target.width, target.height);
  if (!replacement) return fail(replacement.error());
  render_target_deinit(target);
  target = *replacement;
  return {};
}

Result<void> render_target_read_back(RenderTarget& target) {
  if (iosurface::frame_retain_count(target.surface) != 1) return fail(Error::InvalidState);
  if (target.shared) {
    iosurface::frame_pixels_changed(target.surface);
    return {};
  }
  if (!orvane::metal::texture_read(target.texture.texture, iosurface::frame_pixels(target.surface))) {
    return fail(Error::OpenGLFailed);
  }
  iosurface::frame_pixels_changed(target.surface);
  return {};
}

bool render_target_lend_texture(RenderTarget& target, GpuTexture& spare) {
  if (target.shared || target.texture.texture.name == 0) return false;
  texture_deinit(spare);
  spare = target.texture;
  target.texture = GpuTexture{};
  // The frame must stop naming a texture that now belongs to the spare;
  // render_target_reclaim_texture sets a name again.
  iosurface::frame_set_texture(target.surface, 0);
  return true;
}

Result<bool> render_target_reclaim_texture(RenderTarget& target, const GpuDevice& device, BlendingMode blending,
                                           GpuTexture& spare) {
  if (target.shared || target.texture.texture.name != 0) return false;
  const PixelFormat format = blending_color_pixel_format(blending);
  const orvane::metal::Texture& kept = spare.texture;
  // Size alone is not enough, since a change of blending mode can change the format. A pixel
  // format with no texture format gives an empty optional, which equals no kept format.
  const bool fits = kept.name != 0 && kept.width == target.width && kept.height == target.height &&
                    pixel_format_texture_format(format) == kept.format;
  if (fits) {
    target.texture = std::exchange(spare, GpuTexture{});
  } else {
    auto texture = texture_init(device, format, target.width, target.height, std::nullopt);
    // A spare that does not fit stays where it is until the next lending releases it.
    if (!texture) return fail(texture.error());
    target.texture = *texture;
  }
  iosurface::frame_set_texture(target.surface, target.texture.texture.name);
  return fits;
}

Result<void> render_target_read_back_rows(RenderTarget& target, uint32_t top, uint32_t bottom) {
  if (iosurface::frame_retain_count(target.surface) != 1) return fail(Error::InvalidState);
  // An empty range, such as top 5 and bottom 5, reads nothing but still gives the frame a new
  // serial.
  if (!target.shared && top < bottom &&
      !orvane::metal::texture_read_rows(target.texture.texture, iosurface::frame_pixels(target.surface), top,
                                        bottom)) {
    return fail(Error::OpenGLFailed);
  }
  iosurface::frame_pixels_changed(target.surface);
  return {};
}

void render_target_deinit(RenderTarget& target) {
  if (target.shared) {
    // The frame deletes the texture once no view holds it.
    orvane::metal::texture_release_framebuffer(target.texture.texture);
    // With no other holder this runs delete_frame_textures at once; otherwise that waits for the
    // view's release.
    iosurface::frame_release(target.surface);
    target = RenderTarget{};
    return;
  }
  if (target.surface != nullptr) {
    // Both calls come before the release, after which the frame may no longer exist.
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
