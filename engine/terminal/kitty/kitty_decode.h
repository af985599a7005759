// A finished kitty graphics transmission becomes a stored image's pixels:
// zlib data is inflated, PNG decoded to RGBA, and the size checked against
// the dimensions and the byte count against the pixel count. Raw images
// keep the format they came in.
#pragma once

#include "engine/base/allocator.h"
#include "engine/base/error.h"
#include "engine/terminal/kitty/kitty_image_storage.h"
#include "engine/terminal/kitty/kitty_loading_image.h"

namespace plinket::terminal {

// On success the image owns the pixels and `loading` holds no data. On
// failure (DecompressionFailed, InvalidData, DimensionsRequired,
// DimensionsTooLarge, InsufficientData, OutOfMemory) `loading` is still the
// caller's to free; an inflation or PNG decoding that succeeded has already
// replaced its data.
Result<KittyImage> kitty_gfx_decode_image(KittyLoadingImage& loading, const Allocator& allocator);

}  // namespace plinket::terminal
