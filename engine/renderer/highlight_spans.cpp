#include "engine/renderer/highlight_spans.h"

#include <limits>
#include <optional>

#include "engine/raster/draw_context.h"
#include "engine/terminal/page/page_node.h"

namespace plinket::renderer {

using terminal::SearchHighlight;
using terminal::SearchHighlightChunk;

namespace {

bool chunk_covers(const SearchHighlightChunk& chunk, const terminal::RenderRows& rows, uint32_t i) {
  const terminal::Pin& pin = rows.pin[i];
  return chunk.node == pin.node && chunk.serial == rows.serial[i] && pin.y >= chunk.start_row &&
         pin.y < chunk.end_row;
}

// The span chunk k of the highlight gives row i, if it covers it.
std::optional<terminal::Highlight> span_of(const SearchHighlight& h, size_t k, const terminal::RenderRows& rows,
                                           uint32_t i, uint16_t columns, uint8_t tag) {
  const SearchHighlightChunk& chunk = h.chunks[k];
  if (!chunk_covers(chunk, rows, i)) return std::nullopt;
  const uint16_t page_row = rows.pin[i].y;
  const bool first_row = k == 0 && page_row == chunk.start_row;
  const bool last_row = k + 1 == h.chunk_count && page_row + 1u == chunk.end_row;
  return terminal::Highlight{uint16_t(first_row ? h.top_x : 0), uint16_t(last_row ? h.bottom_x : columns - 1), tag};
}

// A product in pixels that must fit 31 bits.
std::optional<int32_t> pixels(uint64_t a, uint64_t b) {
  if (a != 0 && b > std::numeric_limits<uint64_t>::max() / a) return std::nullopt;
  const uint64_t p = a * b;
  if (p > uint64_t(std::numeric_limits<int32_t>::max())) return std::nullopt;
  return int32_t(p);
}

}  // namespace

Result<void> highlight_spans_add(terminal::RenderState& state, const Allocator& allocator, uint8_t tag,
                                 std::span<const SearchHighlight> highlights) {
  if (highlights.empty()) return {};
  terminal::RenderRows& rows = state.row_list;
  bool added = false;
  for (uint32_t i = 0; i < rows.count; ++i) {
    for (const SearchHighlight& h : highlights) {
      for (size_t k = 0; k < h.chunk_count; ++k) {
        const std::optional<terminal::Highlight> span = span_of(h, k, rows, i, state.cols, tag);
        if (!span) continue;
        if (auto appended = terminal::arena_list_append(rows.highlights[i], rows.arena[i], allocator, *span);
            !appended) {
          return appended;
        }
        rows.dirty[i] = true;
        added = true;
      }
    }
  }
  if (added && state.dirty == terminal::RenderDirty::false_) state.dirty = terminal::RenderDirty::partial;
  return {};
}

Result<void> highlight_rect_draw(Overlay& overlay, const Allocator& allocator, double x0, double y0, double x1,
                                 double y1, const raster::Pattern& stroke, const raster::Pattern& fill) {
  raster::DrawContext context{.allocator = allocator, .surface = &overlay.surface};
  Result<void> done = raster::path_move_to(context.path, allocator, x0, y0);
  if (done) done = raster::path_line_to(context.path, allocator, x1, y0);
  if (done) done = raster::path_line_to(context.path, allocator, x1, y1);
  if (done) done = raster::path_line_to(context.path, allocator, x0, y1);
  if (done) done = raster::path_close(context.path, allocator);
  if (done) {
    context.pattern = fill;
    done = raster::draw_context_fill(context);
  }
  if (done) {
    context.pattern = stroke;
    context.line_width = 1;
    done = raster::draw_context_stroke(context);
  }
  raster::draw_context_deinit(context);
  return done;
}

Result<void> highlight_link_border_draw(Overlay& overlay, const Allocator& allocator, uint32_t column, uint32_t row,
                                        uint32_t cells, const raster::Pattern& stroke, const raster::Pattern& fill) {
  const auto x = pixels(column, overlay.cell_width);
  const auto y = pixels(row, overlay.cell_height);
  const auto width = pixels(cells, overlay.cell_width);
  const auto height = pixels(1, overlay.cell_height);
  if (!x || !y || !width || !height) return fail(Error::Overflow);
  return highlight_rect_draw(overlay, allocator, *x, *y, double(*x) + *width, double(*y) + *height, stroke, fill);
}

}  // namespace plinket::renderer
