/*
 * Converts points between surface pixels, terminal pixels and grid cells, with surface pixels as
 * the common middle step: the source is first brought there, then the paddings are taken off and,
 * for the grid, the rest is divided into cells. The same size record gives the cell counts that
 * bound the result.
 */
#include "engine/runtime/surface_coordinate.h"

#include <cmath>

namespace plinket::runtime {

namespace {

// trunc((extent - both paddings) / cell) in single precision, the
// subtraction saturating at 0; a zero cell fits nothing.
uint16_t cells_between(uint32_t extent, uint32_t padding_a, uint32_t padding_b, uint32_t cell) {
  if (cell == 0) return 0;
  // Summed in 64 bits, so two large paddings cannot wrap around and pass for a small one.
  uint64_t padding = uint64_t{padding_a} + padding_b;
  uint64_t room = extent > padding ? extent - padding : 0;
  float count = std::trunc(static_cast<float>(room) / static_cast<float>(cell));
  // Bounded before the cast, which is undefined for a float outside the target's range.
  return count >= 65535.0f ? 65535 : static_cast<uint16_t>(count);
}

// The cell holding a terminal pixel, clamped to [0, count - 1].
uint16_t cell_at(double pixel, uint32_t cell, uint16_t count) {
  // With no cells, count - 1 below would be -1, so this case has to leave first.
  if (count == 0 || cell == 0 || !(pixel > 0)) return 0;  // NaN lands on 0 too
  double index = std::trunc(pixel / cell);
  // Compared as a double, so a position far outside never reaches the narrowing cast.
  if (index >= count - 1) return static_cast<uint16_t>(count - 1);
  return static_cast<uint16_t>(index);
}

}  // namespace

uint16_t surface_size_columns(const SurfaceSize& size) {
  return cells_between(size.screen_width, size.padding_left, size.padding_right, size.cell_width);
}

uint16_t surface_size_rows(const SurfaceSize& size) {
  return cells_between(size.screen_height, size.padding_top, size.padding_bottom, size.cell_height);
}

SurfaceCoordinate coordinate_convert(const SurfaceCoordinate& point, CoordinateSpace target,
                                     const SurfaceSize& size) {
  // A point already in the target space comes back as given, with no arithmetic or clamping.
  if (point.space == target) return point;
  double x = point.x;
  double y = point.y;
  switch (point.space) {
    case CoordinateSpace::grid:
      // Widened first, so the product is not computed in integers.
      x = static_cast<double>(point.column) * size.cell_width + size.padding_left;
      y = static_cast<double>(point.row) * size.cell_height + size.padding_top;
      break;
    case CoordinateSpace::terminal:
      x += size.padding_left;
      y += size.padding_top;
      break;
    case CoordinateSpace::surface:
      break;
  }
  if (target == CoordinateSpace::surface) return {.space = target, .x = x, .y = y};
  x -= size.padding_left;
  y -= size.padding_top;
  if (target == CoordinateSpace::terminal) return {.space = target, .x = x, .y = y};
  return {.space = CoordinateSpace::grid,
          .column = cell_at(x, size.cell_width, surface_size_columns(size)),
          .row = cell_at(y, size.cell_height, surface_size_rows(size))};
}

}  // namespace plinket::runtime
