// The GPU side of the frame's pictures: the hooks through which the frame
// draw frees unloaded images and uploads pending ones, finds the
// background image's texture, and draws one layer of placements (kitty
// images below the cell backgrounds, between backgrounds and text, above
// the text, then the overlay) with the image pipeline.
#pragma once

#include <string>

#include "engine/renderer/frame_draw.h"

namespace plinket::renderer {

// Hooks over the renderer's own image state (Renderer::images); they run
// under draw_mutex with the device current, as the frame draw calls them.
FrameImageHooks frame_image_draw_hooks();

// ".{ .kitty = 7 }" or ".{ .overlay = void }", as the log names a key.
std::string image_key_name(ImageKey key);

// The 40-byte instance of one placement.
ImageInstance image_instance_of(const ImagePlacement& placement);

}  // namespace plinket::renderer
