// Render targets: the frame a slot draws into and the view later shows, and
// the texture the renderer draws it with. Reading a target back fills the
// frame's premultiplied BGRA pixels, the form the view takes.
#pragma once

#include <cstdint>

#include "engine/base/error.h"
#include "engine/renderer/metal_custom_shader_state.h"
#include "engine/renderer/metal_device.h"
#include "engine/renderer/metal_pixel_format.h"
#include "engine/renderer/metal_texture.h"
#include "platform/iosurface/frame.h"

namespace plinket::renderer {

struct RenderTarget {
  orvane::iosurface::Frame* surface = nullptr;  // one reference owned
  GpuTexture texture;
  uint32_t width = 0;
  uint32_t height = 0;
  // The frame carries a view of the texture for the toolkit and owns both.
  bool shared = false;
};

// A frame and its texture in the blending mode's colour format. OutOfMemory
// when the frame cannot be made, OpenGLFailed when its texture cannot; what
// was made is released on failure.
Result<RenderTarget> render_target_init(const GpuDevice& device, BlendingMode blending, uint32_t width,
                                        uint32_t height);
// Copies the drawn texture into the frame's pixels (a shared target's frame
// is its texture: nothing to copy) and gives the frame a new serial. A frame
// that a view still holds is never written over: InvalidState then.
// OpenGLFailed when the read fails.
Result<void> render_target_read_back(RenderTarget& target);
// The same for pixel rows [top, bottom) alone: the frame's other rows are
// left as they are, which the caller knows to hold the texture's pixels.
Result<void> render_target_read_back_rows(RenderTarget& target, uint32_t top, uint32_t bottom);
// Before drawing into a shared target: one whose frame a view still holds
// is replaced by a new one, since drawing would change what the view shows.
Result<void> render_target_claim(RenderTarget& target, const GpuDevice& device, BlendingMode blending);
// Makes the frame purgeable, then releases it and the texture.
void render_target_deinit(RenderTarget& target);

// Where frames are read back, a slot's texture is needed only until its
// frame has been: it goes to `spare` then (whose earlier texture goes), and
// the next slot to draw takes it back, so that a surface keeps one texture
// for its frames, not one a slot. A shared target keeps its own. Whether
// the texture was lent.
bool render_target_lend_texture(RenderTarget& target, GpuTexture& spare);
// Before drawing: a target whose texture was lent takes the spare when it
// is of the target's size and the blending's format (true: it holds the
// frame lent last), else a new one; OpenGLFailed when none can be made.
Result<bool> render_target_reclaim_texture(RenderTarget& target, const GpuDevice& device, BlendingMode blending,
                                           GpuTexture& spare);

// A slot's target for a new drawable size or colour format: the slot's
// custom-shader textures first (when it has them), then a new target; only
// then is the old target released. On failure the slot keeps its target.
Result<void> render_target_resize(RenderTarget& target, CustomShaderState* custom, const GpuDevice& device,
                                  BlendingMode blending, uint32_t width, uint32_t height);

}  // namespace plinket::renderer
