// Raw pixels to 8-bit RGBA (not premultiplied): the conversions the image
// storage uses for animation frames and the renderer for stored images.
#pragma once

#include <cstdint>
#include <span>

#include "engine/base/allocator.h"
#include "engine/base/error.h"

namespace plinket::terminal {

// Each returns a new buffer the caller owns (empty, allocating nothing, for
// an empty source) of length source length x 4 / source bytes per pixel;
// OutOfMemory or WuffsError. The source stays as it was.
Result<std::span<uint8_t>> image_rgb_to_rgba(const Allocator& allocator, std::span<const uint8_t> source);
Result<std::span<uint8_t>> image_gray_to_rgba(const Allocator& allocator, std::span<const uint8_t> source);
Result<std::span<uint8_t>> image_gray_alpha_to_rgba(const Allocator& allocator, std::span<const uint8_t> source);

}  // namespace plinket::terminal
