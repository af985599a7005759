/*
 * Copies one page row into the render state's per-row lists, so that the frame can be drawn
 * without reading the page again for that row. render_state_row_capture clears what the row held,
 * sizes its cell list, copies the cell words, and then picks one walk by the row's flags:
 * placeholder, grapheme or styled. The walks append to one style run list shared by the whole
 * state, and room for a full row is reserved before they write. Grapheme codepoints go into the
 * row's own arena, which lasts until that row is captured again.
 */
#include "engine/terminal/render/render_state_capture.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "engine/terminal/page/grapheme.h"
#include "engine/terminal/render/render_state_placeholder.h"
#include "engine/terminal/page/style_set.h"

namespace plinket::terminal {

namespace {

// Rounds up to a multiple of `alignment`, which must not be zero: 13 with alignment 8 gives 16.
size_t align_up(size_t value, size_t alignment) { return (value + alignment - 1) / alignment * alignment; }

// Byte offsets of the style and grapheme arrays inside a row's single block; the cells themselves
// start at offset 0.
struct CellsLayout {
  size_t style = 0;
  size_t grapheme = 0;
  size_t total = 0;
};

// Depends on the capacity alone, so the size given to free can be worked out again from the stored
// capacity.
CellsLayout cells_layout(uint32_t capacity) {
  CellsLayout layout;
  layout.style = align_up(sizeof(Cell) * size_t{capacity}, alignof(Style));
  layout.grapheme = align_up(layout.style + sizeof(Style) * size_t{capacity}, alignof(std::span<const uint32_t>));
  layout.total = layout.grapheme + sizeof(std::span<const uint32_t>) * size_t{capacity};
  return layout;
}

// Makes the cell list `cols` long. The old contents are not kept: a row
// whose width changed is written afresh, styles included.
Result<void> cells_resize(RenderCells& cells, const Allocator& allocator, uint16_t cols) {
  if (cols <= cells.capacity) {
    cells.count = cols;
    return {};
  }
  // Grows by half and 8 more, so that small widenings reuse the block: 200 columns get room for
  // 308.
  uint32_t capacity = uint32_t{cols} + cols / 2 + 8;
  CellsLayout layout = cells_layout(capacity);
  auto* block = static_cast<uint8_t*>(allocator.alloc(layout.total, alignof(std::max_align_t)));
  if (block == nullptr) return fail(Error::OutOfMemory);
  // The old block goes only once the new one exists, so a failed allocation leaves the list as it
  // was.
  if (cells.block != nullptr)
    allocator.free(cells.block, cells_layout(cells.capacity).total, alignof(std::max_align_t));
  std::memset(block, 0, layout.total);
  cells = RenderCells{
      .block = block,
      .count = cols,
      .capacity = capacity,
      .raw = reinterpret_cast<Cell*>(block),
      .style = reinterpret_cast<Style*>(block + layout.style),
      .grapheme = reinterpret_cast<std::span<const uint32_t>*>(block + layout.grapheme),
  };
  return {};
}

// Style runs of up to a row's cells fit without growing during the walk.
Result<void> reserve_style_runs(RenderCapture& context) {
  // Runs don't overlap and cover at least one cell each, so a row adds at most `cols` of them.
  RecordList<StyleRun>& runs = context.state.style_runs;
  return record_list_reserve(runs, context.allocator, uint64_t{runs.count} + context.cols);
}

bool cell_is_grapheme(const Cell& cell) { return cell.content_tag == ContentTag::codepoint_grapheme; }

// Copies the codepoints out of the page, so the stored span doesn't depend on page memory. A cell
// without extra codepoints gets an empty span, which replaces one left from an earlier capture.
Result<void> copy_grapheme(RenderCapture& context, const Page& page, const Cell& cell, uint32_t index, uint32_t x) {
  RenderRows& rows = context.state.row_list;
  std::span<const uint32_t> copy;
  if (std::optional<std::span<const uint32_t>> extra = page_grapheme_lookup(page, cell); extra && !extra->empty()) {
    auto* codepoints = static_cast<uint32_t*>(
        block_arena_alloc(rows.arena[index], context.allocator, extra->size_bytes(), alignof(uint32_t)));
    if (codepoints == nullptr) return fail(Error::OutOfMemory);
    std::memcpy(codepoints, extra->data(), extra->size_bytes());
    copy = {codepoints, extra->size()};
  }
  rows.cells[index].grapheme[x] = copy;
  return {};
}

// Writes without a capacity check, so reserve_style_runs must have succeeded for this row first.
// `end` is exclusive.
void append_style_run(RenderCapture& context, const Page& page, uint16_t style_id, uint32_t index, uint32_t start,
                      uint32_t end) {
  RecordList<StyleRun>& runs = context.state.style_runs;
  runs.items[runs.count++] =
      StyleRun{page_style(page, style_id), index, static_cast<uint16_t>(start), static_cast<uint16_t>(end)};
}

// Eight all-zero cells at once: the common blank stretch of a styled row.
uint32_t skip_blank_cells(const Cell* cells, uint32_t x, uint32_t end) {
  // Fewer than eight remaining cells are never skipped here. With 20 blank cells x goes 0, 8, 16
  // and stops; the callers then walk the last four as a run of style 0, which they don't record.
  while (x + 8 <= end) {
    uint64_t words[8];
    std::memcpy(words, cells + x, sizeof(words));
    if ((words[0] | words[1] | words[2] | words[3] | words[4] | words[5] | words[6] | words[7]) != 0) break;
    x += 8;
  }
  return x;
}

// Runs of equal style id, for rows without graphemes.
void capture_styled_row(RenderCapture& context, const Page& page, const Cell* cells, uint32_t index, uint32_t end) {
  for (uint32_t x = 0; x < end;) {
    x = skip_blank_cells(cells, x, end);
    if (x >= end) break;
    // Style ids 0 0 3 3 3 0 5 give the runs [2, 5) and [6, 7).
    uint16_t style_id = static_cast<uint16_t>(cells[x].style_id);
    uint32_t start = x;
    while (x < end && cells[x].style_id == style_id) ++x;
    if (style_id != 0) append_style_run(context, page, style_id, index, start, x);
  }
}

// Gives applied_style_runs room for as many runs as this capture produced,
// so that applying them never allocates.
Result<void> reserve_applied_runs(RenderCapture& context, uint32_t index, uint32_t runs_before) {
  uint32_t produced = context.state.style_runs.count - runs_before;
  if (produced == 0) return {};
  return record_list_reserve(context.state.row_list.applied_style_runs[index], context.allocator, produced);
}

}  // namespace

Result<void> render_state_capture_grapheme_row(RenderCapture& context, const Page& page, const Cell* cells,
                                               uint32_t index) {
  // A run also ends where the grapheme flag changes, so one style can yield neighbouring runs: ten
  // cells of one style with a grapheme at 4 give [0, 4), [4, 5) and [5, 10).
  if (Result<void> room = reserve_style_runs(context); !room) return room;
  uint32_t end = std::min<uint32_t>(context.cols, page.size.cols);
  for (uint32_t x = 0; x < end;) {
    x = skip_blank_cells(cells, x, end);
    if (x >= end) break;
    uint16_t style_id = static_cast<uint16_t>(cells[x].style_id);
    bool grapheme = cell_is_grapheme(cells[x]);
    uint32_t start = x;
    while (x < end && cells[x].style_id == style_id && cell_is_grapheme(cells[x]) == grapheme) ++x;
    if (style_id != 0) append_style_run(context, page, style_id, index, start, x);
    if (!grapheme) continue;
    for (uint32_t g = start; g < x; ++g) {
      if (Result<void> copied = copy_grapheme(context, page, cells[g], index, g); !copied) return copied;
    }
  }
  return {};
}

Result<void> render_state_row_capture(RenderCapture& context, const Page& page, const Row& row, uint32_t index) {
  RenderState& state = context.state;
  RenderRows& rows = state.row_list;
  // A count of zero means that the row has no earlier capture to clear.
  if (rows.cells[index].count > 0) {
    block_arena_reset(rows.arena[index]);
    rows.selection[index].reset();
    rows.highlights[index] = {};
    // Reads the old row word, so it must come before `raw` is overwritten below. Dropping
    // placeholder runs has to raise the flag, or the image update could not tell that they went.
    if (rows.raw[index].kitty_virtual_placeholder && rows.virtual_placements[index].count > 0) {
      state.images.virtual_placements_changed = true;
    }
    rows.virtual_placements[index] = {};
  }
  rows.dirty[index] = true;
  Row raw = row;
  // Only the copy loses its dirty bit; the page's row is left alone.
  raw.dirty = 0;
  rows.raw[index] = raw;

  RenderCells& cells = rows.cells[index];
  if (cells.count != context.cols) {
    // Runs applied at the old width don't describe the new cell list.
    rows.applied_style_runs[index].count = 0;
    if (Result<void> sized = cells_resize(cells, context.allocator, context.cols); !sized) return sized;
  }
  // A page narrower than the grid (history kept through a resize) gives
  // what it has; the rest of the row is blank.
  const Cell* source = row_cells(page, row);
  uint32_t have = std::min<uint32_t>(context.cols, page.size.cols);
  // On a grid of 100 columns a page of 80 fills the first 80 cells and the other 20 are zeroed.
  std::memcpy(cells.raw, source, sizeof(Cell) * have);
  if (have < context.cols) std::memset(static_cast<void*>(cells.raw + have), 0, sizeof(Cell) * (context.cols - have));

  // A plain row is done after the cell copy and adds no style runs.
  if (!(row.grapheme || row.styled || row.hyperlink || row.kitty_virtual_placeholder)) return {};
  uint32_t runs_before = state.style_runs.count;
  if (row.kitty_virtual_placeholder) {
    PlaceholderRunBuilder builder{.context = context, .index = index};
    if (Result<void> captured = render_state_capture_placeholder_row(context, page, source, index, builder);
        !captured) {
      return captured;
    }
    if (Result<void> finished = placeholder_run_finish(builder); !finished) return finished;
  } else if (row.grapheme) {
    if (Result<void> captured = render_state_capture_grapheme_row(context, page, source, index); !captured) {
      return captured;
    }
  } else {
    if (Result<void> room = reserve_style_runs(context); !room) return room;
    capture_styled_row(context, page, source, index, have);
  }
  return reserve_applied_runs(context, index, runs_before);
}

}  // namespace plinket::terminal
