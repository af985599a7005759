// The first frame of a PNG file in memory as 8-bit RGBA (not premultiplied),
// for kitty graphics and the renderer's background image.
#pragma once

#include <cstdint>
#include <span>

#include "engine/base/allocator.h"
#include "engine/base/error.h"

namespace plinket::terminal {

inline constexpr uint64_t kPngMaxPixels = uint64_t{1} << 30;

// `pixels` is owned (freed with the allocator that decoded it), rows top to
// bottom without gaps, `length` = width x height x 4.
struct PngImage {
  std::span<uint8_t> pixels;
  uint64_t length = 0;
  uint32_t width = 0;
  uint32_t height = 0;
};

// OutOfMemory, Overflow (more than 2^30 pixels), DimensionsTooLarge (a side
// above `max_side`) or WuffsError (logged; also for a file too short to
// hold the image its header describes). The sizes are checked on the
// header, before anything is allocated for the image. Every byte, the
// decoder's own included, comes from `allocator`.
Result<PngImage> png_decode_rgba(const Allocator& allocator, std::span<const uint8_t> bytes,
                                 uint32_t max_side = UINT32_MAX);

}  // namespace plinket::terminal
