// Kitty graphics in the render state: on a full pass the screen's pinned and
// relative placements are collected with their geometry; every pass
// resolves the placeholder runs of the captured rows against the image
// storage and rebuilds the list of visible pictures, positioned relative to
// the captured rows.
#pragma once

#include "engine/base/allocator.h"
#include "engine/base/error.h"
#include "engine/terminal/render/render_state.h"

namespace plinket::terminal {

// `full` re-collects the placements and re-resolves every run; otherwise
// only new runs are resolved. OutOfMemory ends the pass.
Result<void> render_state_update_images(RenderState& state, const Allocator& allocator, Terminal& terminal, bool full);

// How a virtual placement's picture falls into one placeholder run, from
// the cell size and the placement's grid; false when the run shows nothing.
bool virtual_run_resolve_geometry(VirtualPlacementRun& run, const KittyImage& image, uint32_t columns, uint32_t rows,
                                  uint32_t cell_width, uint32_t cell_height);

}  // namespace plinket::terminal
