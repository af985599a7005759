/*
 * Reads a pattern's kind from its low two bits and rejects pixels whose colour exceeds their
 * alpha.
 */
#include "engine/raster/pattern.h"

namespace plinket::raster {

PatternKind pattern_kind(const Pattern& pattern) {
  const uint8_t v = uint8_t(pattern.kind) & 3;
  return v == 3 ? PatternKind::dither : PatternKind(v);
}

Result<void> pattern_check_premultiplied(const Pattern& pattern) {
  if (pattern_kind(pattern) != PatternKind::opaque_pixel) return {};
  const Pixel p = pattern.pixel;
  if (p.format != PixelFormat::argb && p.format != PixelFormat::abgr) return {};
  const uint32_t a = p.value >> 24;
  if (a == 0) return {};
  // Integer division still catches an excess of one: 129 under alpha 128 gives 256.
  for (int shift : {0, 8, 16}) {
    if (((p.value >> shift) & 0xFF) * 255 / a > 255) return fail(Error::PixelSourceNotPreMultiplied);
  }
  return {};
}

}  // namespace plinket::raster
