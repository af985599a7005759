// The pixels a stored kitty image shows now: its own pixels, or those of
// the animation frame it stands on, in the renderer's pixel formats.
#pragma once

#include <optional>

#include "engine/renderer/renderer_image.h"
#include "engine/terminal/kitty/kitty_image_storage.h"

namespace plinket::renderer {

// The renderer's format for a stored image format (png never is stored).
ImagePixelFormat kitty_frame_pixel_format(uint8_t kitty_format);

// None while the shown frame's pixels are not all there.
std::optional<SourceImage> kitty_frame_pixels(const terminal::KittyImage& image);

}  // namespace plinket::renderer
