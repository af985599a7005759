// The pixels of a stored kitty image: one frame's pixels by frame number,
// and the move of an image's own pixels to RGBA that frame operations need.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "engine/base/allocator.h"
#include "engine/base/error.h"
#include "engine/terminal/kitty/kitty_graphics_command.h"
#include "engine/terminal/kitty/kitty_image_storage.h"

namespace plinket::terminal {

// Bytes per pixel of a raw format; 0 for png.
uint32_t kitty_format_pixel_bytes(KittyFormat format);

// Frame 1 is the image's own pixels, n >= 2 its extra frame n - 2; none for
// frame 0, frames past the list and pixels not attached yet.
std::optional<std::span<uint8_t>> kitty_image_frame_data(const KittyImage& image, uint32_t frame);

// Converts the image's own pixels to RGBA once, keeping the storage's byte
// total and marking the image changed; nothing for RGBA, pending or empty
// pixels. OutOfMemory or WuffsError leave the image as it was.
Result<void> kitty_image_ensure_rgba(KittyImageStorage& storage, const Allocator& allocator, KittyImage& image);

// New RGBA bytes the caller owns: a copy for rgba, a conversion for the
// other raw formats. UnsupportedFormat for png, which is never stored.
Result<std::span<uint8_t>> kitty_image_convert_to_rgba(const Allocator& allocator, KittyFormat format,
                                                       std::span<const uint8_t> pixels);

}  // namespace plinket::terminal
