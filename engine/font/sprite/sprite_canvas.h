// What the sprite families share when they draw into a canvas: the padded
// canvas itself (made, trimmed to its ink, mirrored, inverted, clipped to
// the cell), saturating u32 arithmetic, the band rule that places edges at
// fractions of a cell, opaque rectangles by pixel writes, and the rasterizer
// set up the sprite way (fixed node arrays for fills and strokes, a drawing
// context translated by the paddings).
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>

#include "engine/base/allocator.h"
#include "engine/base/error.h"
#include "engine/raster/draw_context.h"
#include "engine/raster/path.h"
#include "engine/raster/raster_surface.h"
#include "engine/raster/stroke.h"

namespace plinket::font {

inline uint32_t sat_sub(uint32_t a, uint32_t b) { return a > b ? a - b : 0; }
inline uint32_t sat_add(uint32_t a, uint32_t b) { return a > UINT32_MAX - b ? UINT32_MAX : a + b; }

// Halves away from zero.
double sprite_round(double v);

// The far (right or bottom) and near (left or top) edge of a band at
// fraction f of a side of length `length`.
uint32_t sprite_band_far(uint32_t length, double f);
uint32_t sprite_band_near(uint32_t length, double f);

// [x0, x1) × [y0, y1) in cell coordinates; an empty range draws nothing.
void sprite_fill_rect(raster::SpriteCanvas& canvas, int64_t x0, int64_t x1, int64_t y0, int64_t y1,
                      uint8_t alpha = 255);

// A cell point clamped to the path range and moved onto the surface.
raster::Point sprite_point(const raster::SpriteCanvas& canvas, double x, double y);

// The opaque alpha8 pattern every sprite draws with.
raster::Pattern sprite_pattern();

raster::StrokeOptions sprite_stroke_options(double line_width);

Result<void> sprite_stroke(raster::SpriteCanvas& canvas, const raster::PathNode* nodes, size_t count,
                           double line_width);

// The context's surface is the canvas's; free it with draw_context_deinit.
raster::DrawContext sprite_context(raster::SpriteCanvas& canvas, double line_width);

// A closed polygon through the cell points filled, or the open polyline
// stroked; a point equal to the one before it is skipped.
Result<void> sprite_fill_polygon(raster::SpriteCanvas& canvas, std::initializer_list<raster::Point> points,
                                 uint8_t alpha = 255);
Result<void> sprite_fill_points(raster::SpriteCanvas& canvas, const raster::Point* points, size_t count,
                                uint8_t alpha = 255);
Result<void> sprite_stroke_polyline(raster::SpriteCanvas& canvas, std::initializer_list<raster::Point> points,
                                    double line_width);

// Points of `points` joined onto the context's path; the first is a move.
Result<void> sprite_path_polyline(raster::DrawContext& context, const raster::Point* points, size_t count);

// A canvas padded by a quarter of the drawing size on each side.
Result<raster::SpriteCanvas> sprite_canvas_init(Allocator allocator, uint32_t width, uint32_t height);
void sprite_canvas_deinit(raster::SpriteCanvas& canvas);

// Grows the clip margins over the surface's all-zero edge rows and columns.
void sprite_canvas_trim(raster::SpriteCanvas& canvas);

// Mirrors every row of the whole surface and swaps the left and right clips.
Result<void> sprite_canvas_flip_horizontal(raster::SpriteCanvas& canvas);

// Every byte of the whole surface complemented, then the clip margins set to
// the paddings, so that only the cell is kept.
void sprite_canvas_invert(raster::SpriteCanvas& canvas);
void sprite_canvas_clip_to_cell(raster::SpriteCanvas& canvas);

// A closed full circle added to the context's path.
Result<void> sprite_path_circle(raster::DrawContext& context, double cx, double cy, double radius);

}  // namespace plinket::font
