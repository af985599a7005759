// The decoders of pkg/wuffs take their own state from an engine allocator
// through these memory functions; and the frame step every image decoder
// shares once it knows the image's size.
#pragma once

#include "engine/base/allocator.h"
#include "engine/base/error.h"
#include "engine/terminal/kitty/png_decode.h"
#include "pkg/wuffs/wuffs.h"

namespace plinket::terminal {

// Valid while `allocator` is.
inline wuffs::Memory wuffs_memory(const Allocator& allocator) {
  return wuffs::Memory{
      .ctx = const_cast<Allocator*>(&allocator),
      .alloc = [](void* ctx, size_t size) { return static_cast<const Allocator*>(ctx)->alloc(size); },
      .free = [](void* ctx, void* ptr, size_t size) { static_cast<const Allocator*>(ctx)->free(ptr, size); },
  };
}

// New RGBA pixels of the configured size and a work buffer of
// `work_length` bytes for `decode(pixels, work)`, which returns a result;
// the work buffer is freed in every case, the pixels on failure.
template <typename Decode>
Result<PngImage> wuffs_decode_pixels(const Allocator& allocator, wuffs::ImageConfig config, uint64_t work_length,
                                     Decode&& decode) {
  PngImage image{.length = uint64_t{config.width} * config.height * 4, .width = config.width, .height = config.height};
  image.pixels = allocator.alloc_array<uint8_t>(static_cast<size_t>(image.length));
  if (image.length != 0 && image.pixels.empty()) return fail(Error::OutOfMemory);
  std::span<uint8_t> work = allocator.alloc_array<uint8_t>(static_cast<size_t>(work_length));
  Result<void> decoded = work_length != 0 && work.empty() ? fail(Error::OutOfMemory) : Result<void>{};
  if (decoded) decoded = decode(image.pixels, work);
  allocator.free_array(work);
  if (!decoded) {
    allocator.free_array(image.pixels);
    return fail(decoded.error());
  }
  return image;
}

}  // namespace plinket::terminal
