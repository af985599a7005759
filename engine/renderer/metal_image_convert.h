// Image pixels to the RGBA a texture takes: gray, gray with alpha and RGB
// through the terminal's image conversions, BGR and BGRA by reordering
// channels (BGRA keeps each pixel's alpha, BGR gains an opaque one).
#pragma once

#include <cstdint>
#include <span>

#include "engine/base/allocator.h"
#include "engine/base/error.h"

namespace plinket::renderer {

enum class ImagePixelFormat : uint8_t { gray, gray_alpha, rgb, bgr, bgra, rgba };

// Pixels owned through the allocator the conversion is given.
struct ImagePixels {
  std::span<uint8_t> pixels;
  ImagePixelFormat format = ImagePixelFormat::rgba;
};

// Replaces the pixels by their RGBA form (freeing the old ones) and sets the
// format to RGBA; RGBA pixels stay as they are. OutOfMemory or WuffsError
// leave the image untouched.
Result<void> image_convert_to_rgba(const Allocator& allocator, ImagePixels& image);

// New RGBA buffers from 3- and 4-byte pixels; a partial last pixel is
// dropped. OutOfMemory.
Result<std::span<uint8_t>> pixels_bgr_to_rgba(const Allocator& allocator, std::span<const uint8_t> source);
Result<std::span<uint8_t>> pixels_bgra_to_rgba(const Allocator& allocator, std::span<const uint8_t> source);

}  // namespace plinket::renderer
