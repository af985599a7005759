/*
 * Takes the padding off each axis of a surface in pixels, then divides what is left by the cell
 * size to get columns and rows.
 */
#include "engine/termio/surface_grid.h"

namespace plinket::termio {

namespace {

uint32_t inside(uint32_t extent, uint32_t pad_a, uint32_t pad_b) {
  // Summed in 64 bits, so two huge paddings cannot wrap to a small total.
  uint64_t pads = uint64_t{pad_a} + pad_b;
  return extent > pads ? static_cast<uint32_t>(extent - pads) : 0;
}

// In single precision, truncated, as the cell count has always been taken.
uint16_t cells(uint32_t room, uint32_t cell) {
  if (cell == 0) return 1;
  float count = static_cast<float>(room) / static_cast<float>(cell);
  if (count < 1) return 1;
  // Capped before the cast, which is undefined for a float beyond uint16_t.
  if (count >= 65535) return 65535;
  return static_cast<uint16_t>(count);
}

}  // namespace

SurfaceGrid surface_grid(const runtime::SurfaceSize& size) {
  SurfaceGrid grid;
  grid.width_px = inside(size.screen_width, size.padding_left, size.padding_right);
  grid.height_px = inside(size.screen_height, size.padding_top, size.padding_bottom);
  grid.columns = cells(grid.width_px, size.cell_width);
  grid.rows = cells(grid.height_px, size.cell_height);
  return grid;
}

}  // namespace plinket::termio
