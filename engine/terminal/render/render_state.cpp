/*
 * Copies the active screen's viewport, plus any extra rows asked for above and below it, into a
 * RenderState that can be drawn from without the terminal. An update first decides whether
 * everything must be rebuilt, then sizes the row list, walks the page chunks capturing all or just
 * the dirty rows, and finishes with images and selection. The decision compares the terminal with
 * what the last update stored, so it has to come before those fields are overwritten. Dirty marks
 * are cleared only behind work that succeeded or was re-marked, which lets a failed update be
 * repeated. Style runs gathered during capture are written into the cells by a separate step.
 */
#include "engine/terminal/render/render_state.h"

#include <bit>
#include <cstring>

#include "engine/terminal/page/page_list_iterator.h"
#include "engine/terminal/page/page_node.h"
#include "engine/terminal/page/point.h"
#include "engine/terminal/render/render_state_capture.h"
#include "engine/terminal/render/render_state_images.h"
#include "engine/terminal/render/render_state_selection.h"

namespace plinket::terminal {

namespace {

// TerminalFlags bits 22-26: palette, reverse colours, clear, bit 25, glyphs.
constexpr uint32_t kRedrawFlagsMask = uint32_t{0x1F} << 22;

// Rounds up by division, so the alignment need not be a power of two, only nonzero: align_up(13,
// 8) is 20 / 8 * 8 = 16.
size_t align_up(size_t value, size_t alignment) { return (value + alignment - 1) / alignment * alignment; }

// Byte offsets of the row list's field arrays for a capacity.
struct RowsLayout {
  size_t arena = 0;
  size_t pin = 0;
  size_t serial = 0;
  size_t raw = 0;
  size_t cells = 0;
  size_t dirty = 0;
  size_t selection = 0;
  size_t highlights = 0;
  size_t virtual_placements = 0;
  size_t applied_style_runs = 0;
  size_t total = 0;
};

// Reserves an array of `capacity` T at the next offset aligned for T, returns that offset and
// moves `at` past the array. With at = 13, eight-byte elements and capacity 4, the array starts at
// 16 and `at` becomes 48.
template <typename T>
size_t place(size_t& at, uint32_t capacity) {
  size_t start = align_up(at, alignof(T));
  at = start + sizeof(T) * size_t{capacity};
  return start;
}

// Allocation and freeing both derive the block size from this function, so the result must depend
// on the capacity alone. A field added here also needs its pointer set, its copy and its initial
// value in render_state_rows_resize and render_state_row_init.
RowsLayout rows_layout(uint32_t capacity) {
  RowsLayout layout;
  size_t at = 0;
  layout.arena = place<BlockArena>(at, capacity);
  layout.pin = place<Pin>(at, capacity);
  layout.serial = place<uint64_t>(at, capacity);
  layout.raw = place<Row>(at, capacity);
  layout.cells = place<RenderCells>(at, capacity);
  layout.dirty = place<bool>(at, capacity);
  layout.selection = place<std::optional<SelectionSpan>>(at, capacity);
  layout.highlights = place<ArenaList<Highlight>>(at, capacity);
  layout.virtual_placements = place<ArenaList<VirtualPlacementRun>>(at, capacity);
  layout.applied_style_runs = place<RecordList<StyleRun>>(at, capacity);
  layout.total = at;
  return layout;
}

template <typename T>
T* field(uint8_t* block, size_t offset) {
  return reinterpret_cast<T*>(block + offset);
}

// Moves field values bitwise from an old block to a new one. The count check keeps memcpy away
// from the null pointers of a row list that has no block yet.
template <typename T>
void copy_field(T* to, const T* from, uint32_t count) {
  static_assert(std::is_trivially_copyable_v<T>);
  if (count > 0) std::memcpy(static_cast<void*>(to), from, sizeof(T) * count);
}

// The size passed to free is rebuilt from the capacity: raw cells, then styles, then grapheme
// spans, each aligned for its type. It has to match the layout the block was allocated with.
// Resetting the struct makes a second call return at the null check.
void cells_free(RenderCells& cells, const Allocator& allocator) {
  if (cells.block == nullptr) return;
  size_t style = align_up(sizeof(Cell) * size_t{cells.capacity}, alignof(Style));
  size_t grapheme = align_up(style + sizeof(Style) * size_t{cells.capacity}, alignof(std::span<const uint32_t>));
  allocator.free(cells.block, grapheme + sizeof(std::span<const uint32_t>) * size_t{cells.capacity},
                 alignof(std::max_align_t));
  cells = RenderCells{};
}

// Gives back what a row owns outside the shared block. The slot is not made ready for reuse;
// render_state_row_init must run on it before it counts as a row again.
void row_release(RenderRows& rows, const Allocator& allocator, uint32_t index) {
  block_arena_deinit(rows.arena[index], allocator);
  cells_free(rows.cells[index], allocator);
  record_list_free(rows.applied_style_runs[index], allocator);
}

// The viewport's first row, by the list's viewport kind.
Pin viewport_top_left(const PageList& list) {
  Pin pin = page_list_get_top_left(list, PointTag::viewport);
  pin.garbage = false;
  return pin;
}

// `above` and `below` count the extra rows that really exist, so they can be smaller than the
// state's rows_above and rows_below.
struct Extent {
  Pin first;  // the first row to capture
  uint16_t above = 0;
  uint16_t below = 0;
};

// Moves outward from the viewport and subtracts what the move could not cover. With rows_above = 5
// and two rows of history, the move up has 3 left over, so above = 2 and capture starts two rows
// higher.
Extent extra_rows(const RenderState& state, const PageList& list, Pin top_left) {
  Extent extent{.first = top_left};
  if (state.rows_above > 0) {
    PinMove up = pin_up_overflow(top_left, state.rows_above);
    extent.first = up.pin;
    extent.first.x = 0;
    uint64_t missing = up.kind == PinMoveKind::overflow ? up.leftover : 0;
    // The clamp keeps the subtraction from going below zero before the result is narrowed to 16
    // bits.
    extent.above = static_cast<uint16_t>(state.rows_above - std::min<uint64_t>(missing, state.rows_above));
  }
  if (state.rows_below > 0) {
    // The rows below are counted from the viewport's last row. A list with no rows would otherwise
    // wrap to a huge distance.
    Pin last = pin_down_overflow(top_left, list.rows > 0 ? list.rows - 1u : 0u).pin;
    PinMove down = pin_down_overflow(last, state.rows_below);
    uint64_t missing = down.kind == PinMoveKind::overflow ? down.leftover : 0;
    extent.below = static_cast<uint16_t>(state.rows_below - std::min<uint64_t>(missing, state.rows_below));
  }
  return extent;
}

// Compares the terminal with the values kept from the previous update. Rows are stored by viewport
// position, so a moved viewport or a changed number of extra rows makes the stored rows stand for
// other page rows even if no page row is dirty.
bool full_rebuild_due(const RenderState& state, const Terminal& terminal, const Screen& screen, Pin top_left,
                      const Extent& extent, uint32_t total) {
  const PageList& list = screen.pages;
  if (terminal.active_key != state.screen_key) return true;
  if ((terminal_flags_word(terminal.flags) & kRedrawFlagsMask) != 0) return true;
  if (screen.dirty != 0) return true;
  // This also catches a rebuild that failed, because render_state_update then leaves cols at 0.
  if (state.rows != list.rows || state.cols != list.cols) return true;
  if (state.row_list.count != total) return true;
  if (extent.above != state.rows_above_available || extent.below != state.rows_below_available) return true;
  if (state.viewport_pin) {
    const Pin& old = *state.viewport_pin;
    if (old.node != top_left.node || old.y != top_left.y || old.x != top_left.x) return true;
  }
  return false;
}

// Takes the cursor by value, cell included, so that drawing does not have to follow page pointers.
void update_cursor(RenderState& state, const Terminal& terminal, const Screen& screen) {
  const ScreenCursor& cursor = screen.cursor;
  RenderCursor& out = state.cursor;
  out.style = cursor.style;
  out.cell = cursor.page_cell != nullptr ? *cursor.page_cell : Cell{};
  out.x = cursor.x;
  out.y = cursor.y;
  out.shape = cursor.shape;
  out.password_input = terminal.flags.password_input != 0;
  out.visible = modes_get(terminal.modes, Mode::cursor_visible);
  out.blinking = modes_get(terminal.modes, Mode::cursor_blinking);
  // Cleared on each update; locate_cursor fills it again if one of the captured chunks holds the
  // cursor's row inside the viewport.
  out.viewport.reset();
}

std::optional<config::Rgb> dynamic_color(const DynamicColor& color) {
  return color.override_ ? color.override_ : color.default_;
}

// Background and foreground change only when both are known; otherwise the previous pair stays.
// Reverse mode swaps the two here, so readers of the state need not look at the mode. The palette
// is copied only on a full rebuild, which the palette redraw flag forces.
void update_colors(RenderState& state, const Terminal& terminal, bool full) {
  state.cursor_color = dynamic_color(terminal.colors.cursor);
  std::optional<config::Rgb> background = dynamic_color(terminal.colors.background);
  std::optional<config::Rgb> foreground = dynamic_color(terminal.colors.foreground);
  if (background && foreground) {
    bool reverse = modes_get(terminal.modes, Mode::reverse_colors);
    state.background = reverse ? *foreground : *background;
    state.foreground = reverse ? *background : *foreground;
  }
  if (full) state.palette = terminal.colors.palette.current;
}

// `index` is the row list index of the chunk's first row. With rows_above = 3, index = 0,
// chunk.start = 10 and the cursor on page row 14, `at` is 4 and the viewport row is 1. A cursor in
// the extra rows above or below gets no viewport position.
void locate_cursor(RenderState& state, const Screen& screen, const PageChunk& chunk, const Page& page, uint32_t index) {
  const Pin& pin = *screen.cursor.page_pin;
  if (state.cursor.viewport || pin.node != chunk.node || pin.y < chunk.start || pin.y >= chunk.end) return;
  uint32_t at = index + (pin.y - chunk.start);
  if (at < state.rows_above || at >= uint32_t{state.rows_above} + state.rows) return;
  uint16_t x = screen.cursor.x;
  // The bound on x keeps the cell to the left inside this page, whose width is checked rather than
  // the screen's.
  bool wide_tail = x > 0 && x <= page.size.cols && page_cell(page, pin.y, x - 1u).wide == Wide::wide;
  state.cursor.viewport = RenderCursorViewport{x, static_cast<uint16_t>(at - state.rows_above), wide_tail};
}

// Records where each row of the chunk came from, unless the first and last
// already say so.
void record_pins(RenderRows& rows, const PageChunk& chunk, uint32_t index, uint32_t n, bool full) {
  PageNode* node = chunk.node;
  // The serial is compared along with the address, so a different node found at the same address
  // does not count as the same source. Checking both ends needs n to be at least 1, which
  // capture_rows ensures.
  auto same = [&](uint32_t k) {
    const Pin& pin = rows.pin[index + k];
    return pin.node == node && pin.y == chunk.start + k && rows.serial[index + k] == node->serial;
  };
  if (!full && same(0) && same(n - 1)) return;
  for (uint32_t k = 0; k < n; ++k) {
    rows.pin[index + k] = Pin{node, static_cast<uint16_t>(chunk.start + k), 0};
    rows.serial[index + k] = node->serial;
  }
}

// Derives the mask by setting the field in an otherwise default Row, so it follows the field if
// its position changes. The bit_cast also requires Row to be exactly 64 bits.
constexpr uint64_t kRowDirtyBit = [] {
  Row row;
  row.dirty = 1;
  return std::bit_cast<uint64_t>(row);
}();

// Captures every row of the chunk; a failure leaves the failing row and the
// rest of the chunk dirty in the page for the next update.
Result<void> capture_all(RenderCapture& context, Page& page, const PageChunk& chunk, uint32_t index, uint32_t n) {
  for (uint32_t k = 0; k < n; ++k) {
    Row& row = page_row(page, chunk.start + k);
    if (Result<void> captured = render_state_row_capture(context, page, row, index + k); !captured) {
      // The caller has already cleared the page's own dirty flag, so the row bits are what carries
      // the remaining work to the next update.
      for (uint32_t rest = k; rest < n; ++rest) page_row(page, chunk.start + rest).dirty = 1;
      return captured;
    }
    row.dirty = 0;
  }
  return {};
}

// Captures the rows whose dirty bit is set, looking at eight row words at a
// time. Returns whether any was captured.
Result<bool> capture_dirty(RenderCapture& context, Page& page, const PageChunk& chunk, uint32_t index, uint32_t n) {
  // With n = 20 and only row 10 dirty, rows 0 to 7 are skipped by one test, rows 8 to 15 are
  // checked one by one, and the last four, too few for a group, are checked one by one as well.
  Row* rows = page_rows(page) + chunk.start;
  bool any = false;
  for (uint32_t k = 0; k < n;) {
    if (k + 8 <= n) {
      uint64_t words[8];
      std::memcpy(words, rows + k, sizeof(words));
      if (((words[0] | words[1] | words[2] | words[3] | words[4] | words[5] | words[6] | words[7]) & kRowDirtyBit) ==
          0) {
        k += 8;
        continue;
      }
    }
    uint32_t group_end = std::min(k + 8, n);
    for (; k < group_end; ++k) {
      if (!rows[k].dirty) continue;
      if (Result<void> captured = render_state_row_capture(context, page, rows[k], index + k); !captured) {
        return fail(captured.error());
      }
      // Cleared only after the capture succeeded, so a failing row and the dirty rows after it
      // keep their bits.
      rows[k].dirty = 0;
      any = true;
    }
  }
  return any;
}

// Filled in as chunks are captured, and later decides the partial mark, the image pass and the
// selection update.
struct Capture {
  bool changed = false;
};

// Walks pages and the row list in step. With rows_above = 5, of which 2 exist, 24 viewport rows
// and 1 row below, index runs from 3 up to end = 30, so the iterator is asked for 27 rows. The
// list must already have its new size, and state.rows its new value.
Result<void> capture_rows(RenderState& state, const Allocator& allocator, Screen& screen, const Extent& extent,
                          bool full, Capture& capture) {
  RenderCapture context{state, allocator, screen.pages.cols};
  RenderRows& rows = state.row_list;
  uint32_t index = uint32_t{state.rows_above} - extent.above;
  uint32_t end = uint32_t{state.rows_above} + state.rows + extent.below;
  PageChunkIterator it = page_chunk_iterator(extent.first, Direction::down,
                                             ChunkLimit{.kind = ChunkLimitKind::count, .count = end - index});
  while (index < end) {
    std::optional<PageChunk> chunk = page_list_page_iterator_next(it);
    if (!chunk) break;
    Page& page = page_node_page(*chunk->node);
    uint32_t n = std::min<uint32_t>(chunk->end - chunk->start, end - index);
    if (n == 0) continue;
    locate_cursor(state, screen, *chunk, page, index);
    // Remembered before it is cleared, because a dirty page means all its rows in this chunk are
    // captured, whatever their own bits say.
    bool page_dirty = page.dirty;
    page.dirty = false;
    record_pins(rows, *chunk, index, n, full);
    if (full || page_dirty) {
      capture.changed = true;
      if (Result<void> captured = capture_all(context, page, *chunk, index, n); !captured) return captured;
    } else {
      Result<bool> captured = capture_dirty(context, page, *chunk, index, n);
      if (!captured) return fail(captured.error());
      capture.changed = capture.changed || *captured;
    }
    index += n;
  }
  return {};
}

// Whether the image pass runs, and whether as a full pass.
std::optional<bool> image_pass(const RenderState& state, const Terminal& terminal, bool full, bool changed) {
  const KittyImageStorage& storage = terminal.active->images;
  const RenderStateImages& images = state.images;
  bool grid_changed = images.placement_grid_rows != state.rows || images.placement_grid_cols != state.cols;
  if (storage.change_stamp != images.image_storage_generation || terminal.width_px != images.width_px ||
      terminal.height_px != images.height_px || (full && grid_changed)) {
    return true;
  }
  if (images.virtual_placements_changed) return false;
  if (images.placements.count > 0 && (full || storage.revision != images.image_storage_change_count ||
                                      (changed && images.virtual_rooted_count != 0))) {
    return false;
  }
  return std::nullopt;
}

// `full` is an out parameter so that the caller still knows, after a failure, whether a rebuild
// was under way.
Result<void> update(RenderState& state, const Allocator& allocator, Terminal& terminal, bool& full) {
  Screen& screen = *terminal.active;
  PageList& list = screen.pages;
  Pin top_left = viewport_top_left(list);
  Extent extent = extra_rows(state, list, top_left);
  // Counts the extra rows asked for, not those that exist, which keeps the viewport's first row at
  // index rows_above even with little history.
  uint32_t total = uint32_t{state.rows_above} + list.rows + state.rows_below;
  full = full_rebuild_due(state, terminal, screen, top_left, extent, total);

  state.rows = list.rows;
  state.cols = list.cols;
  state.viewport_pin = top_left;
  update_cursor(state, terminal, screen);
  update_colors(state, terminal, full);
  if (Result<void> sized = render_state_rows_resize(state.row_list, allocator, total); !sized) return sized;
  // A rebuild captures the rows anew, so runs still waiting from earlier updates are dropped. A
  // partial update keeps them.
  if (full) state.style_runs.count = 0;

  Capture capture;
  if (Result<void> captured = capture_rows(state, allocator, screen, extent, full, capture); !captured) {
    return captured;
  }
  state.rows_above_available = extent.above;
  state.rows_below_available = extent.below;
  // Rows captured are reported even when a later step runs out of memory.
  if (!full && capture.changed && state.dirty == RenderDirty::false_) state.dirty = RenderDirty::partial;

  if (std::optional<bool> pass = image_pass(state, terminal, full, capture.changed)) {
    if (Result<void> images = render_state_update_images(state, allocator, terminal, *pass); !images) return images;
  }
  render_state_update_selection(state, screen, full, capture.changed);

  if (full) {
    state.screen_key = terminal.active_key;
    state.dirty = RenderDirty::full;
  } else if (capture.changed && state.dirty == RenderDirty::false_) {
    state.dirty = RenderDirty::partial;
  }
  // Reached only when each step succeeded; an earlier return leaves these marks set for the next
  // update. The terminal's other flags are kept.
  uint32_t flags = terminal_flags_word(terminal.flags) & ~kRedrawFlagsMask;
  terminal.flags = std::bit_cast<TerminalFlags>(flags);
  screen.dirty = 0;
  return {};
}

}  // namespace

Result<void> render_state_update(RenderState& state, const Allocator& allocator, Terminal& terminal) {
  bool full = false;
  Result<void> result = update(state, allocator, terminal, full);
  // A rebuild cut short must be repeated whatever made it due: the rows
  // after the failure were never captured and nothing else marks them.
  if (!result && full) state.cols = 0;
  return result;
}

// Handles the runs in groups of neighbours with the same row. A group equal to the one last
// applied to its row is skipped, since its styles were already written to the cells.
void render_state_apply_row_spans(RenderState& state) {
  RenderRows& rows = state.row_list;
  std::span<const StyleRun> runs = state.style_runs.span();
  for (size_t at = 0; at < runs.size();) {
    size_t group_end = at + 1;
    while (group_end < runs.size() && runs[group_end].row == runs[at].row) ++group_end;
    std::span<const StyleRun> group = runs.subspan(at, group_end - at);
    at = group_end;
    uint32_t index = group.front().row;
    // The list may have become shorter since the run was collected.
    if (index >= rows.count) continue;
    RecordList<StyleRun>& applied = rows.applied_style_runs[index];
    bool same = applied.count == group.size() &&
                std::equal(group.begin(), group.end(), applied.items, [](const StyleRun& a, const StyleRun& b) {
                  return a.start == b.start && a.end == b.end && style_equal(a.style, b.style);
                });
    if (same) continue;
    RenderCells& cells = rows.cells[index];
    for (const StyleRun& run : group) {
      // Both ends are clamped to the cells present: with 80 cells, a run [70, 100) writes columns
      // 70 to 79 and a run [90, 100) writes nothing.
      uint32_t end = std::min<uint32_t>(run.end, cells.count);
      for (uint32_t x = std::min<uint32_t>(run.start, end); x < end; ++x) cells.style[x] = run.style;
    }
    if (applied.capacity >= group.size()) {
      std::copy(group.begin(), group.end(), applied.items);
      applied.count = static_cast<uint32_t>(group.size());
    } else {
      // Without room to remember the group, the record is emptied instead of grown. A group has at
      // least one run, so it cannot match an empty record and will be written again next time.
      applied.count = 0;
    }
  }
  state.style_runs.count = 0;
}

void render_state_deinit(RenderState& state, const Allocator& allocator) {
  RenderRows& rows = state.row_list;
  // The rows go first, because the arenas and cell pointers needed to release them live inside the
  // block.
  for (uint32_t i = 0; i < rows.count; ++i) row_release(rows, allocator, i);
  if (rows.block != nullptr) allocator.free(rows.block, rows_layout(rows.capacity).total, alignof(std::max_align_t));
  rows = RenderRows{};
  record_list_free(state.style_runs, allocator);
  RenderStateImages& images = state.images;
  record_list_free(images.placements, allocator);
  record_list_free(images.page_anchors, allocator);
  record_list_free(images.visible, allocator);
  record_list_free(images.visible_previous, allocator);
}

Result<void> render_state_rows_resize(RenderRows& rows, const Allocator& allocator, uint32_t n) {
  if (n > rows.capacity) {
    // Leaves half as much again plus five for growth: 24 rows give a capacity of 24 + 12 + 5 = 41.
    // The sum is made in 64 bits so that an overflow is seen.
    uint64_t wanted = uint64_t{n} + n / 2 + 5;
    if (wanted > UINT32_MAX) return fail(Error::OutOfMemory);
    auto capacity = static_cast<uint32_t>(wanted);
    RowsLayout layout = rows_layout(capacity);
    auto* block = static_cast<uint8_t*>(allocator.alloc(layout.total, alignof(std::max_align_t)));
    if (block == nullptr) return fail(Error::OutOfMemory);
    RenderRows grown{
        .block = block,
        .count = rows.count,
        .capacity = capacity,
        .arena = field<BlockArena>(block, layout.arena),
        .pin = field<Pin>(block, layout.pin),
        .serial = field<uint64_t>(block, layout.serial),
        .raw = field<Row>(block, layout.raw),
        .cells = field<RenderCells>(block, layout.cells),
        .dirty = field<bool>(block, layout.dirty),
        .selection = field<std::optional<SelectionSpan>>(block, layout.selection),
        .highlights = field<ArenaList<Highlight>>(block, layout.highlights),
        .virtual_placements = field<ArenaList<VirtualPlacementRun>>(block, layout.virtual_placements),
        .applied_style_runs = field<RecordList<StyleRun>>(block, layout.applied_style_runs),
    };
    // The copies take over the rows' arenas, cells and run lists, which is why the old block is
    // freed without releasing its rows.
    copy_field(grown.arena, rows.arena, rows.count);
    copy_field(grown.pin, rows.pin, rows.count);
    copy_field(grown.serial, rows.serial, rows.count);
    copy_field(grown.raw, rows.raw, rows.count);
    copy_field(grown.cells, rows.cells, rows.count);
    copy_field(grown.dirty, rows.dirty, rows.count);
    copy_field(grown.selection, rows.selection, rows.count);
    copy_field(grown.highlights, rows.highlights, rows.count);
    copy_field(grown.virtual_placements, rows.virtual_placements, rows.count);
    copy_field(grown.applied_style_runs, rows.applied_style_runs, rows.count);
    if (rows.block != nullptr) allocator.free(rows.block, rows_layout(rows.capacity).total, alignof(std::max_align_t));
    rows = grown;
  }
  // At most one of these two loops runs. Shrinking keeps the block and its capacity, so growing
  // again within it needs no allocation, but each returning slot is initialised afresh.
  for (uint32_t i = n; i < rows.count; ++i) row_release(rows, allocator, i);
  for (uint32_t i = rows.count; i < n; ++i) render_state_row_init(rows, i);
  rows.count = n;
  return {};
}

// Overwrites the slot without freeing anything, so it must be new or already released. Placement
// new is used where the slot may be raw memory with no object to assign to.
void render_state_row_init(RenderRows& rows, uint32_t index) {
  new (&rows.arena[index]) BlockArena{};
  rows.pin[index] = Pin{};
  rows.serial[index] = 0;
  rows.raw[index] = Row{};
  new (&rows.cells[index]) RenderCells{};
  rows.dirty[index] = true;
  new (&rows.selection[index]) std::optional<SelectionSpan>{};
  new (&rows.highlights[index]) ArenaList<Highlight>{};
  new (&rows.virtual_placements[index]) ArenaList<VirtualPlacementRun>{};
  new (&rows.applied_style_runs[index]) RecordList<StyleRun>{};
}

}  // namespace plinket::terminal
