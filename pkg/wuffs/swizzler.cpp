// Pixel conversion to RGBA as plain loops: the callers convert once per
// image, outside any per-frame path.
#include <algorithm>
#include <cstring>

#include "pkg/wuffs/wuffs.h"

namespace wuffs {

namespace {

size_t bytes_per_pixel(PixelFormat format) {
  switch (format) {
    case PixelFormat::y:
      return 1;
    case PixelFormat::ya_nonpremul:
      return 2;
    case PixelFormat::rgb:
      return 3;
    case PixelFormat::rgba_nonpremul:
      return 4;
  }
  // A value outside the four enumerators ends up here; a size other than zero keeps the division
  // in pixel_swizzler_swizzle defined.
  return 4;
}

}  // namespace

Status pixel_swizzler_prepare(PixelSwizzler& swizzler, PixelFormat dst, PixelFormat src) {
  // Overwritten before the check, so a refused request also disarms a swizzler that was ready:
  // pixel_swizzler_swizzle then returns 0 and writes nothing.
  swizzler = PixelSwizzler{.dst = dst, .src = src, .ready = false};
  if (dst != PixelFormat::rgba_nonpremul) {
    return Status{"#base: unsupported pixel swizzler option"};
  }
  swizzler.ready = true;
  return Status{};
}

uint64_t pixel_swizzler_swizzle(const PixelSwizzler& swizzler, std::span<uint8_t> dst,
                                std::span<const uint8_t> src) {
  if (!swizzler.ready) return 0;
  size_t in = bytes_per_pixel(swizzler.src);
  // Integer division drops a partial pixel on either side. Nine bytes of rgb hold 3 pixels and an
  // 8-byte dst has room for 2, so 2 are converted.
  size_t count = std::min(src.size() / in, dst.size() / 4);
  const uint8_t* s = src.data();
  uint8_t* d = dst.data();
  // The buffers must not overlap: from rgb, the first pixel's four output bytes would cover the
  // second pixel's red before it is read.
  for (size_t i = 0; i < count; ++i, s += in, d += 4) {
    switch (swizzler.src) {
      case PixelFormat::y:
        d[0] = d[1] = d[2] = s[0];
        d[3] = 0xFF;
        break;
      case PixelFormat::ya_nonpremul:
        d[0] = d[1] = d[2] = s[0];
        d[3] = s[1];
        break;
      case PixelFormat::rgb:
        d[0] = s[0];
        d[1] = s[1];
        d[2] = s[2];
        d[3] = 0xFF;
        break;
      case PixelFormat::rgba_nonpremul:
        std::memcpy(d, s, 4);
        break;
    }
  }
  return count;
}

}  // namespace wuffs
