/*
 * Turns a pixel size into a grid of cells and passes it on. A host call enters at
 * plinket_surface_set_size, which drops repeats; surface_resize then updates the surface's size
 * record, settles the padding, computes the grid and sends the whole record to the io side and
 * after that to the renderer. The padding has to be settled before the grid, since the grid is
 * what fits inside it.
 */
#include "engine/surface/surface_resize.h"

#include <algorithm>

#include "engine/base/log.h"
#include "engine/runtime/surface.h"
#include "engine/runtime/surface_derived_config.h"
#include "engine/runtime/surface_mailbox.h"
#include "engine/runtime/termio_message.h"
#include "engine/surface/surface_scale.h"

namespace plinket::runtime {

namespace {

// 805 pixels with 10 of padding and 8-pixel cells leave 795, and 795 / 8 = 99.375 gives 99.
// Padding as large as the extent gives 0 instead of an unsigned wrap, and a cell size of 0 is
// divided as 1.
uint32_t cells_in(uint32_t extent, uint32_t padding, uint32_t cell) {
  float inside = extent > padding ? static_cast<float>(extent - padding) : 0.0f;
  return static_cast<uint32_t>(inside / static_cast<float>(std::max(cell, 1u)));
}

}  // namespace

SurfaceGridEstimate surface_grid_estimate(const SurfaceSize& size) {
  return {cells_in(size.screen_width, size.padding_left + size.padding_right, size.cell_width),
          cells_in(size.screen_height, size.padding_top + size.padding_bottom, size.cell_height)};
}

void surface_resize(Surface& surface, uint32_t width, uint32_t height) {
  SurfaceSize& size = surface.size;
  size.screen_width = width;
  size.screen_height = height;
  if (surface.config->window_padding_balance != WindowPaddingBalance::false_) {
    // Balancing overwrites the padding fields, so each resize starts again from the configured
    // padding; otherwise it would balance its own earlier result.
    surface_scale_paddings(surface);
    surface_resize_balance(size, size.padding_top, size.padding_bottom, size.padding_left, size.padding_right,
                           static_cast<uint8_t>(surface.config->window_padding_balance));
  }
  SurfaceGridEstimate grid = surface_grid_estimate(size);
  constexpr std::string_view kWarning =
      "WARNING: very small terminal grid detected with padding set. Is your padding reasonable?";
  if (grid.columns < 5 && (size.padding_left != 0 || size.padding_right != 0))
    log_warn("surface", "{}", kWarning);
  if (grid.rows < 2 && (size.padding_top != 0 || size.padding_bottom != 0))
    log_warn("surface", "{}", kWarning);
  // An estimate of 0 becomes 1, and the upper bound keeps the 16-bit cast from wrapping: 70000
  // becomes 65535, not 4464.
  surface.grid_size = GridSize{static_cast<uint16_t>(std::clamp<uint32_t>(grid.columns, 1, UINT16_MAX)),
                               static_cast<uint16_t>(std::clamp<uint32_t>(grid.rows, 1, UINT16_MAX))};
  surface_queue_io(surface, termio::termio_message(termio::TermioMessageTag::resize, size),
                   SurfaceLock::unlocked);
  RendererMessage message;
  message.tag = RendererMessageTag::resize;
  message.size = size;
  renderer_mailbox_push(surface.renderer_mailbox, message, kPushForever);
  if (surface.renderer_wakeup != nullptr) {
    if (auto woken = async_notify(surface.renderer_wakeup); !woken) {
      log_warn("surface", "failed to notify renderer of resize err={}", woken.error());
    }
  }
}

}  // namespace plinket::runtime

using namespace plinket::runtime;

extern "C" void plinket_surface_set_size(plinket_surface_t handle, uint32_t width, uint32_t height) {
  Surface& surface = *surface_from_handle(handle);
  std::array<uint32_t, 2> requested{width, height};
  if (surface.host_size == requested) return;
  surface.host_size = requested;
  if (width != surface.size.screen_width || height != surface.size.screen_height)
    surface_resize(surface, width, height);
}

extern "C" plinket_surface_metrics_s plinket_surface_size(plinket_surface_t handle) {
  const Surface& surface = *surface_from_handle(handle);
  // Computed afresh from the size record and clamped like `grid_size`, so an estimate of 0 is
  // reported as 1.
  SurfaceGridEstimate grid = surface_grid_estimate(surface.size);
  return plinket_surface_metrics_s{
      .columns = static_cast<uint16_t>(std::clamp<uint32_t>(grid.columns, 1, UINT16_MAX)),
      .rows = static_cast<uint16_t>(std::clamp<uint32_t>(grid.rows, 1, UINT16_MAX)),
      .width_px = surface.size.screen_width,
      .height_px = surface.size.screen_height,
      .cell_width_px = surface.size.cell_width,
      .cell_height_px = surface.size.cell_height};
}
