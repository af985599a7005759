// Branch drawing, U+F5D0–U+F60D: the lanes, fading lane ends, rounded bends
// and commit nodes with which version-control tools draw commit graphs,
// centred with the box thickness so that they join box drawing.
#pragma once

#include <cstdint>

#include "engine/base/error.h"
#include "engine/font/font_metrics.h"
#include "engine/raster/raster_surface.h"

namespace plinket::font {

// The lanes and the node every branch code is drawn from, in cell
// coordinates of the metrics.
void sprite_branch_line_vertical(const FontMetrics& m, raster::SpriteCanvas& canvas);
void sprite_branch_line_horizontal(const FontMetrics& m, raster::SpriteCanvas& canvas);
void sprite_branch_fade_in_vertical(const FontMetrics& m, raster::SpriteCanvas& canvas);
void sprite_branch_fade_out_vertical(const FontMetrics& m, raster::SpriteCanvas& canvas);
void sprite_branch_fade_in_horizontal(const FontMetrics& m, raster::SpriteCanvas& canvas);
void sprite_branch_fade_out_horizontal(const FontMetrics& m, raster::SpriteCanvas& canvas);

// Flags: bit 0 up, 1 right, 2 down, 3 left, 4 filled.
void sprite_branch_node(const FontMetrics& m, raster::SpriteCanvas& canvas, uint8_t flags);

// The `sprite_branch_node` flags of a node code (U+F5EE–U+F60D).
uint8_t sprite_branch_node_flags(uint32_t code);

Result<void> sprite_draw_branch(uint32_t code, raster::SpriteCanvas& canvas, uint32_t width, uint32_t height,
                                const FontMetrics& metrics);

}  // namespace plinket::font
