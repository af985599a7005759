// Moving pixels between a span of any format and the integer planar block
// the compositor works on, 16 at a time or fewer for the last batch of a
// run. Every format unpacks into the same lanes, so the operators never see
// a pixel format.
#pragma once

#include <cstddef>

#include "engine/raster/planar_block.h"
#include "engine/raster/raster_surface.h"

namespace plinket::raster {

// Lanes past `count` read colour 0 and alpha 0, except that `xrgb` and
// `xbgr` read alpha 255 in all 16.
IntBlock pixel_span_load(const PixelSpan& span, size_t offset, size_t count);
IntBlock pixel_span_load_full(const PixelSpan& span, size_t offset);

// Writes the first `count` lanes; a packed pixel's neighbours in its byte
// are kept.
void pixel_span_store(const PixelSpan& span, size_t offset, size_t count, const IntBlock& block);
void pixel_span_store_full(const PixelSpan& span, size_t offset, const IntBlock& block);

}  // namespace plinket::raster
