// The inspector's debugging overlay over the terminal's cells: boxes around
// hyperlinked runs, bars beside prompts and boxes around runs of one
// semantic content kind, drawn into a raster surface the size of the grid
// and handed to the GPU as the one overlay image.
#pragma once

#include <cstdint>
#include <optional>

#include "engine/base/allocator.h"
#include "engine/base/error.h"
#include "engine/renderer/highlight_spans.h"
#include "engine/terminal/render/render_state.h"

namespace plinket::renderer {

struct Renderer;

// Lives while an inspector shows at least one overlay.
struct FrameOverlay {
  std::optional<Overlay> overlay;
};

// Draws the chosen overlays (runtime::kInspectorOverlay* bits) of the
// render state's rows into the surface, premultiplied; a failed piece is
// logged and the rest still drawn.
void frame_overlay_paint(Overlay& overlay, const Allocator& allocator, const terminal::RenderState& state,
                         uint8_t features);

// After the terminal mutex is released: rebuilds or clears the surface for
// the renderer's size, paints it, and under draw_mutex makes it the overlay
// image; with no overlay chosen, frees the surface and unloads the image.
void frame_overlay_update(FrameOverlay& overlay, Renderer& renderer);

void frame_overlay_deinit(FrameOverlay& overlay, const Allocator& allocator);

}  // namespace plinket::renderer
