// The three coordinate spaces of a surface and the conversion between them.
// Pointer positions arrive from the host in surface pixels (padding
// included); the terminal's own pixel space starts at the grid's top-left
// corner; the grid space counts cells of the viewport. The mouse reports,
// the link search and the selection code all go through here, so a position
// in the padding or past the last cell lands on the same cell everywhere.
#pragma once

#include <cstdint>

#include "engine/base/surface_size.h"

namespace plinket::runtime {

enum class CoordinateSpace : uint8_t { surface = 0, terminal = 1, grid = 2 };

// Surface and terminal points use x and y (pixels, may be fractional, and
// terminal ones are negative inside the padding); grid points use column
// and row. The fields of the other kind are ignored.
struct SurfaceCoordinate {
  CoordinateSpace space = CoordinateSpace::surface;
  double x = 0;
  double y = 0;
  uint16_t column = 0;
  uint16_t row = 0;
};

inline SurfaceCoordinate surface_coordinate_surface(double x, double y) {
  return {.space = CoordinateSpace::surface, .x = x, .y = y};
}
inline SurfaceCoordinate surface_coordinate_grid(uint16_t column, uint16_t row) {
  return {.space = CoordinateSpace::grid, .column = column, .row = row};
}

// Any source space to any target. Grid targets are clamped to the grid the
// size holds (column and row 0 when it holds no cells).
SurfaceCoordinate coordinate_convert(const SurfaceCoordinate& point, CoordinateSpace target,
                                     const SurfaceSize& size);

// The cells that fit between the paddings, across and down.
uint16_t surface_size_columns(const SurfaceSize& size);
uint16_t surface_size_rows(const SurfaceSize& size);

}  // namespace plinket::runtime
