// The renderer hooks a surface fills in: the cell rebuild of each frame
// (the frame's decisions turned into the rebuild's input, the uniforms
// taken when cells changed), the shaping cache's clearing, the image side
// (kitty images, animations, the background image), and the drawing of
// the rebuilt cells into frames with the display link that paces it.
#pragma once

#include "engine/renderer/cell_rebuild.h"
#include "engine/renderer/renderer_hooks.h"

namespace plinket::runtime {

struct RendererDerivedConfig;
struct SurfaceCells;

renderer::RendererHooks surface_renderer_hooks(SurfaceCells& cells);

// The rebuild's settings from the renderer's snapshot.
renderer::CellRebuildConfig surface_cell_rebuild_config(const RendererDerivedConfig& config);

// The rebuild's memory; after the renderer thread has ended.
void surface_cells_deinit(SurfaceCells& cells);

}  // namespace plinket::runtime
