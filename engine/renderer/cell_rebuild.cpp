// The rebuild's frame: the store's size, full or partial, the loop over the
// rows that changed (a failed row is logged and left blank), then the cursor
// and preedit steps.
#include "engine/renderer/cell_rebuild.h"

#include <algorithm>

#include "engine/base/log.h"
#include "engine/renderer/cursor_cells.h"

namespace plinket::renderer {

namespace {

constexpr std::string_view kScope = "generic_renderer";

// The preedit is placed only when the cursor's row is rebuilt in this pass.
std::optional<PreeditRange> preedit_range(const CellRebuild& r, const terminal::RenderState& state,
                                          const CellRebuildInput& input, bool full) {
  const auto& at = state.cursor.viewport;
  if (!input.preedit || !at || at->y >= r.contents.rows) return std::nullopt;
  // row_list also holds the rows above the screen: with 2 of them, screen row 3 is entry 5.
  const uint32_t index = uint32_t(state.rows_above) + at->y;
  if (index >= state.row_list.count || (!full && !state.row_list.dirty[index])) return std::nullopt;
  return cursor_cells_preedit_range(at->x, at->y, r.contents.columns, *input.preedit);
}

}  // namespace

Result<void> cell_rebuild_cells(CellRebuild& r, terminal::RenderState& state, const CellRebuildInput& input) {
  bool full = state.dirty == terminal::RenderDirty::full;
  // A null text means a store never sized, which a 0 x 0 state would otherwise match.
  if (r.contents.text == nullptr || r.contents.columns != state.cols || r.contents.rows != state.rows) {
    if (auto resized = cell_contents_resize(r.contents, r.allocator, state.cols, state.rows); !resized) return resized;
    r.uniforms.grid_size[0] = state.cols;
    r.uniforms.grid_size[1] = state.rows;
    // The new store is empty, so rows that are not dirty must be built too.
    full = true;
  }
  if (full) {
    cell_contents_reset(r.contents);
    // Starts with all four sides; under extend the first and last rows then keep or drop Up and
    // Down as they are built.
    if (r.config->window_padding_color != PaddingColor::background) {
      r.uniforms.padding_extend =
          kPaddingExtendLeft | kPaddingExtendRight | kPaddingExtendUp | kPaddingExtendDown;
    }
  }
  // Must come before the loop, which clears the dirty flags this reads.
  const std::optional<PreeditRange> preedit = preedit_range(r, state, input, full);
  const uint16_t rows = std::min(state.rows, r.contents.rows);
  for (uint16_t y = 0; y < rows; ++y) {
    const uint32_t index = uint32_t(state.rows_above) + y;
    if (index >= state.row_list.count) break;
    if (!full && !state.row_list.dirty[index]) continue;
    if (!full) cell_contents_clear_row(r.contents, y);
    // Cleared before the build, so a row that fails stays blank until it is marked dirty again or
    // a full pass comes.
    state.row_list.dirty[index] = false;
    if (auto built = cell_rebuild_row(r, state, input, y, preedit); !built) {
      log_warn(kScope, "error building row y={} err={}", y, built.error());
      // Drops the quads and backgrounds added before the error.
      cell_contents_clear_row(r.contents, y);
    }
  }
  // Partial passes skip the reset, so without this each frame would add its cursor glyph to the
  // last one's.
  config::list_clear(r.contents.text[kCellListCursorBehind]);
  config::list_clear(r.contents.text[cell_contents_cursor_front_list(r.contents)]);
  cursor_cells_build(r, state, input, preedit);
  r.cells_changed = true;
  return {};
}

void cell_rebuild_deinit(CellRebuild& rebuild) {
  cell_contents_deinit(rebuild.contents, rebuild.allocator);
  shaping_cache_clear(rebuild.shaping_cache, rebuild.allocator);
}

}  // namespace plinket::renderer
