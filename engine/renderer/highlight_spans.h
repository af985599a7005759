// Search results as the renderer colours them: each match, given as page
// row chunks, becomes one span per viewport row it covers in the render
// state's copy; and the box drawn around a run of hyperlinked cells on the
// frame's overlay surface.
#pragma once

#include <cstdint>
#include <span>

#include "engine/base/allocator.h"
#include "engine/base/error.h"
#include "engine/raster/pattern.h"
#include "engine/raster/raster_surface.h"
#include "engine/terminal/render/render_state.h"
#include "engine/terminal/search/search_highlight.h"

namespace plinket::renderer {

// Tags of a span: a match, and the selected match.
inline constexpr uint8_t kHighlightMatch = 0;
inline constexpr uint8_t kHighlightSelected = 1;

// Appends a span to every row a highlight covers (a chunk of a page node
// whose serial has changed covers nothing) and marks those rows dirty; a
// clean state becomes partial. OutOfMemory at once, the spans before kept.
Result<void> highlight_spans_add(terminal::RenderState& state, const Allocator& allocator, uint8_t tag,
                                 std::span<const terminal::SearchHighlight> highlights);

// The overlay's cells are cell_width x cell_height pixels.
struct Overlay {
  raster::RasterSurface surface;
  uint32_t cell_width = 0;
  uint32_t cell_height = 0;
};

// Fills then strokes (line width 1) the rectangle from (x0, y0) to (x1, y1)
// in pixels. Errors: those of the path and the drawing.
Result<void> highlight_rect_draw(Overlay& overlay, const Allocator& allocator, double x0, double y0, double x1,
                                 double y1, const raster::Pattern& stroke, const raster::Pattern& fill);

// The same around the rectangle of `cells` cells from
// (column, row). Errors: Overflow before drawing, those of the path and the
// drawing.
Result<void> highlight_link_border_draw(Overlay& overlay, const Allocator& allocator, uint32_t column, uint32_t row,
                                        uint32_t cells, const raster::Pattern& stroke, const raster::Pattern& fill);

}  // namespace plinket::renderer
