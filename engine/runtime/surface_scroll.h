// The scroll wheel over a surface: deltas become rows and columns (precise
// deltas in pixels accumulate until a cell's worth; every discrete notch
// counts at least one row, times the configured multiplier), and the rows
// go, in order of preference, to a full-screen program as arrow keys
// (alternate screen with alternate-scroll mode and no tracking), to a
// program tracking the mouse as wheel reports, or to the viewport.
#pragma once

#include <cstdint>

#include "engine/base/error.h"
#include "engine/config/values/mouse_scroll_multiplier.h"

namespace plinket::runtime {

struct Surface;

struct ScrollSteps {
  int64_t x = 0;  // columns, positive to the right
  int64_t y = 0;  // rows, positive towards the history
};

struct ScrollInput {
  double dx = 0;
  double dy = 0;
  bool precise = false;
  uint32_t cell_width = 0;
  uint32_t cell_height = 0;
  config::MouseScrollMultiplier multiplier;
};

// Whole steps of one event; the pending amounts keep what is left.
ScrollSteps scroll_steps(const ScrollInput& input, double& pending_x, double& pending_y);

// Takes the terminal mutex.
Result<void> surface_mouse_scroll(Surface& surface, double dx, double dy, int32_t scroll_mods);

}  // namespace plinket::runtime
