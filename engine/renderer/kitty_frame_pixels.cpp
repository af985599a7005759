#include "engine/renderer/kitty_frame_pixels.h"

#include "engine/terminal/kitty/kitty_graphics_command.h"

namespace plinket::renderer {

ImagePixelFormat kitty_frame_pixel_format(uint8_t kitty_format) {
  using terminal::KittyFormat;
  switch (static_cast<KittyFormat>(kitty_format)) {
    case KittyFormat::rgb:
      return ImagePixelFormat::rgb;
    case KittyFormat::rgba:
      return ImagePixelFormat::rgba;
    case KittyFormat::gray:
      return ImagePixelFormat::gray;
    case KittyFormat::gray_alpha:
      return ImagePixelFormat::gray_alpha;
    default:
      return ImagePixelFormat::gray;
  }
}

std::optional<SourceImage> kitty_frame_pixels(const terminal::KittyImage& image) {
  const terminal::KittyAnimation* animation = image.animation;
  if (animation == nullptr || animation->current_frame == 0) {
    if (image.data_not_owned) return std::nullopt;
    return SourceImage{image.data, image.width, image.height, kitty_frame_pixel_format(image.format)};
  }
  if (animation->current_frame > animation->frame_count) return std::nullopt;
  const terminal::KittyImageFrame& frame = animation->frames[animation->current_frame - 1];
  if (terminal::kitty_frame_pending(frame)) return std::nullopt;
  // Extra frames are always whole RGBA pictures.
  return SourceImage{frame.pixels, image.width, image.height, ImagePixelFormat::rgba};
}

}  // namespace plinket::renderer
