// Branch drawing, U+F5D0–U+F60D: the lanes, fading lane ends, rounded bends
// and commit nodes with which version-control tools draw commit graphs,
// centred with the box thickness so that they join box drawing.
#pragma once

#include <cstdint>

#include "engine/base/error.h"
#include "engine/font/font_metrics.h"
#include "engine/raster/raster_surface.h"

namespace plinket::font {

// The `sprite_branch_node` flags of a node code (U+F5EE–U+F60D).
uint8_t sprite_branch_node_flags(uint32_t code);

Result<void> sprite_draw_branch(uint32_t code, raster::SpriteCanvas& canvas, uint32_t width, uint32_t height,
                                const FontMetrics& metrics);

}  // namespace plinket::font
