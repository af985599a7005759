// The drawing routines the sprite families share: box-drawing lines in
// light, heavy and double weights with their joins, dashed lines, diagonals,
// the diamond and circles on the cell edges, fractional rectangles, the
// checkerboard and a stroke kept inside its outline. Sizes come from the
// cell metrics (w, h and the box thickness t; heavy is 2t), positions are
// cell coordinates.
#pragma once

#include <cstdint>

#include "engine/base/error.h"
#include "engine/font/font_metrics.h"
#include "engine/raster/path.h"
#include "engine/raster/raster_surface.h"
#include "engine/raster/stroke.h"

namespace plinket::font {

// Two bits per side: up 0–1, right 2–3, down 4–5, left 6–7.
enum class LineWeight : uint8_t { none = 0, light = 1, heavy = 2, double_ = 3 };

constexpr uint8_t sprite_line_weights(LineWeight up, LineWeight right, LineWeight down, LineWeight left) {
  return uint8_t(uint8_t(up) | uint8_t(right) << 2 | uint8_t(down) << 4 | uint8_t(left) << 6);
}

void sprite_draw_lines(const FontMetrics& m, raster::SpriteCanvas& canvas, uint8_t weights);

// count 2 to 4.
void sprite_draw_dash_horizontal(const FontMetrics& m, raster::SpriteCanvas& canvas, uint32_t count,
                                 uint32_t thickness, uint32_t desired_gap);
void sprite_draw_dash_vertical_2(const FontMetrics& m, raster::SpriteCanvas& canvas, uint32_t thickness,
                                 uint32_t desired_gap);
void sprite_draw_dash_vertical_3(const FontMetrics& m, raster::SpriteCanvas& canvas, uint32_t thickness,
                                 uint32_t desired_gap);
void sprite_draw_dash_vertical_4(const FontMetrics& m, raster::SpriteCanvas& canvas, uint32_t thickness,
                                 uint32_t desired_gap);

// The stroked primitives keep what was drawn when the rasterizer fails.
void sprite_draw_diagonal_down(const FontMetrics& m, raster::SpriteCanvas& canvas);
void sprite_draw_diagonal_up(const FontMetrics& m, raster::SpriteCanvas& canvas);
void sprite_draw_diamond(const FontMetrics& m, raster::SpriteCanvas& canvas);
void sprite_draw_circle_left_edge(const FontMetrics& m, raster::SpriteCanvas& canvas);
void sprite_draw_circle_bottom_edge(const FontMetrics& m, raster::SpriteCanvas& canvas);
void sprite_draw_circle_right_edge(const FontMetrics& m, raster::SpriteCanvas& canvas);
void sprite_draw_circle_top_edge(const FontMetrics& m, raster::SpriteCanvas& canvas);

// A 5-bit code naming a fraction of a cell side.
double sprite_fraction_value(uint8_t code);

void sprite_fill_fraction(uint32_t width, uint32_t height, raster::SpriteCanvas& canvas, uint8_t left, uint8_t right,
                          uint8_t top, uint8_t bottom);
void sprite_fill_checker(uint32_t width, uint32_t height, raster::SpriteCanvas& canvas, bool parity);

// Strokes the path with every contour moved inward by half the line width,
// so that the stroke stays inside the outline.
Result<void> sprite_stroke_outline(raster::SpriteCanvas& canvas, const raster::Path& path,
                                   const raster::StrokeOptions& options);

}  // namespace plinket::font
