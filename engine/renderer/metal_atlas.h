// The GPU copies of the font atlases, one pair per frame slot: a texture
// that grows with its atlas and takes the whole atlas whenever the atlas
// changed.
#pragma once

#include "engine/base/error.h"
#include "engine/font/shared_grid.h"
#include "engine/renderer/metal_device.h"
#include "engine/renderer/metal_pixel_format.h"
#include "engine/renderer/metal_texture.h"

namespace plinket::renderer {

// R8 for the grayscale atlas, sRGB BGRA for the colour atlas; any other
// atlas format stops the program.
PixelFormat atlas_pixel_format(font::AtlasFormat format);

// A 1 x 1 texture for the atlas kind, regrown by the first sync.
Result<GpuTexture> atlas_texture_init(const GpuDevice& device, font::AtlasFormat format);

// Replaces the texture by a square one of the atlas's size when it is
// smaller, then uploads the whole atlas. The caller holds the font grid's
// read lock and calls only when the atlas changed since the last upload.
// OpenGLFailed; the old texture stays when a new one cannot be made.
Result<void> atlas_texture_sync(const GpuDevice& device, const font::Atlas& atlas, GpuTexture& texture);

}  // namespace plinket::renderer
