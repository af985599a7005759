/*
 * Expands packed pixels to four bytes each through a Wuffs swizzler; the public functions differ
 * only in the source format and pixel size they hand to one shared routine, which allocates the
 * result and frees it again when the swizzler cannot be prepared.
 */
#include "engine/terminal/kitty/image_convert.h"

#include <algorithm>

#include "engine/base/log.h"
#include "pkg/wuffs/wuffs.h"

namespace plinket::terminal {

namespace {

Result<std::span<uint8_t>> convert(const Allocator& allocator, std::span<const uint8_t> source,
                                   wuffs::PixelFormat format, size_t bytes_per_pixel) {
  // Multiplying before dividing keeps room for a partial pixel: 7 bytes of RGB give 28 / 3 = 9, of
  // which two pixels fill 8 and the ninth is zeroed below.
  size_t length = source.size() * 4 / bytes_per_pixel;
  std::span<uint8_t> out = allocator.alloc_array<uint8_t>(length);
  if (length != 0 && out.empty()) return fail(Error::OutOfMemory);
  wuffs::PixelSwizzler swizzler;
  if (wuffs::Status status = wuffs::pixel_swizzler_prepare(swizzler, wuffs::PixelFormat::rgba_nonpremul, format);
      !status.is_ok()) {
    // The first character of a Wuffs status text only marks its kind, so the log skips it.
    log_warn("wuffs_swizzler", "{}", status.repr + 1);
    allocator.free_array(out);
    return fail(Error::WuffsError);
  }
  uint64_t pixels = wuffs::pixel_swizzler_swizzle(swizzler, out, source);
  // A partial last pixel of the source leaves bytes no pixel wrote.
  std::fill(out.begin() + static_cast<ptrdiff_t>(pixels * 4), out.end(), uint8_t{0});
  return out;
}

}  // namespace

Result<std::span<uint8_t>> image_rgb_to_rgba(const Allocator& allocator, std::span<const uint8_t> source) {
  return convert(allocator, source, wuffs::PixelFormat::rgb, 3);
}

Result<std::span<uint8_t>> image_gray_to_rgba(const Allocator& allocator, std::span<const uint8_t> source) {
  return convert(allocator, source, wuffs::PixelFormat::y, 1);
}

Result<std::span<uint8_t>> image_gray_alpha_to_rgba(const Allocator& allocator, std::span<const uint8_t> source) {
  return convert(allocator, source, wuffs::PixelFormat::ya_nonpremul, 2);
}

}  // namespace plinket::terminal
