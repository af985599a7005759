/*
 * Turns the cursor's cell into a position and width for the host's input method. Cursor and
 * preedit are read together under the mutex; the geometry is worked out after it is released, and
 * the C entry point hands the result out through four pointers.
 */
#include "engine/runtime/surface_ime.h"

#include <algorithm>

#include "engine/runtime/surface.h"
#include "engine/terminal/terminal.h"

namespace plinket::runtime {

ImePoint surface_ime_point(Surface& surface) {
  const ContentScale scale = surface.content_scale;
  futex_mutex_lock(&surface.mutex);
  const uint32_t cx = surface.terminal->active->cursor.x;
  const uint32_t cy = surface.terminal->active->cursor.y;
  uint64_t preedit_cells = 0;
  const RendererState& state = surface.renderer_state;
  // A wide code point fills two cells: one narrow and one wide make 3 cells, or 30 pixels at 10
  // per cell.
  for (uint32_t i = 0; i < state.preedit_len; ++i) preedit_cells += state.preedit[i].wide ? 2 : 1;
  futex_mutex_unlock(&surface.mutex);

  const SurfaceSize& size = surface.size;
  // Unsigned 32-bit sums, as the pixel positions are.
  const uint32_t left = cx * size.cell_width + size.padding_left;
  const uint32_t top = cy * size.cell_height + size.padding_top;
  const double padding = static_cast<double>(size.padding_left) + size.padding_right;
  const double room = std::max(0.0, static_cast<double>(size.screen_width) - padding);
  // The cursor's own cell is not counted: with 200 pixels of room, column 17 leaves 200 - 18 * 10
  // = 20.
  const double right_of_cursor = room - static_cast<double>(cx + 1) * size.cell_width;
  return ImePoint{
      .x = (static_cast<double>(left) + size.cell_width / 2.0) / scale.x,
      .y = (static_cast<double>(top) + size.cell_height) / scale.y,
      .width = std::min(static_cast<double>(preedit_cells) * size.cell_width, right_of_cursor),
      .height = static_cast<double>(size.cell_height) / scale.y,
  };
}

}  // namespace plinket::runtime

using namespace plinket::runtime;

extern "C" void plinket_surface_ime_point(plinket_surface_t handle, double* x, double* y, double* width,
                                          double* height) {
  const ImePoint point = surface_ime_point(*surface_from_handle(handle));
  *x = point.x;
  *y = point.y;
  *width = point.width;
  *height = point.height;
}
