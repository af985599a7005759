// The render state: what the renderer draws from once it has released the
// terminal mutex. Once per frame, with the mutex held, render_state_update
// brings it up to date with the active screen's viewport: rows whose page
// rows did not change keep what was captured before, and the state says, as
// a whole and row by row, what changed. The update is the one consumer of
// the terminal's change marks (row and page dirty bits, the screen's dirty
// bits, the terminal's redraw flags) and clears those it acted on. After the
// mutex is released, render_state_apply_row_spans expands the style runs
// that the capture collected into the rows' cells.
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <span>

#include "engine/base/allocator.h"
#include "engine/base/error.h"
#include "engine/terminal/kitty/kitty_image_storage.h"
#include "engine/terminal/kitty/kitty_placement_geometry.h"
#include "engine/terminal/page/page.h"
#include "engine/terminal/page/pin.h"
#include "engine/terminal/containers/block_arena.h"
#include "engine/terminal/containers/record_list.h"
#include "engine/terminal/screen/selection.h"
#include "engine/terminal/page/style.h"
#include "engine/terminal/terminal.h"
#include "engine/terminal/terminal_colors.h"

namespace plinket::terminal {

// `false_` stands for `false`.
enum class RenderDirty : uint8_t { false_ = 0, partial = 1, full = 2 };

struct RenderCursorViewport {
  uint16_t x = 0;
  uint16_t y = 0;
  bool wide_tail = false;  // the cursor sits on a wide character's spacer tail

  friend bool operator==(const RenderCursorViewport&, const RenderCursorViewport&) = default;
};

struct RenderCursor {
  Style style;
  Cell cell;  // the cell under the cursor
  uint16_t x = 0;
  uint32_t y = 0;
  std::optional<RenderCursorViewport> viewport;  // none off the viewport's rows
  uint8_t shape = kCursorShapeAtCreation;        // 2 bits
  bool password_input = false;
  bool visible = true;
  bool blinking = false;
};

// Columns [start, end) of a row take `style`.
struct StyleRun {
  Style style;
  uint32_t row = 0;  // index into the row list
  uint16_t start = 0;
  uint16_t end = 0;
};

// Inclusive columns.
struct SelectionSpan {
  uint16_t start = 0;
  uint16_t end = 0;

  friend bool operator==(const SelectionSpan&, const SelectionSpan&) = default;
};

struct Highlight {
  uint16_t start = 0;
  uint16_t end = 0;
  uint8_t kind = 0;
};

// A run of Unicode placeholder cells of one virtual placement, and where its
// picture comes from once resolved. status: 0 not resolved yet, 1 resolved
// without a picture, 2 ready to draw.
struct VirtualPlacementRun {
  KittyPlacementKey key;
  bool found = false;
  uint64_t image_generation = 0;
  uint32_t dest_x = 0;
  uint32_t dest_y = 0;
  uint32_t dest_width = 0;
  uint32_t dest_height = 0;
  uint32_t src_x = 0;
  uint32_t src_y = 0;
  uint32_t src_width = 0;
  uint32_t src_height = 0;
  uint32_t image_id = 0;
  uint32_t placement_id = 0;
  uint32_t image_row = 0;
  uint32_t image_col = 0;
  uint16_t start = 0;
  uint16_t width = 0;
  uint8_t status = 0;
};

// A row's cells, column-wise in one block. `style` is meaningful only where
// the raw cell's style_id is not 0, `grapheme` only where its content tag is
// codepoint_grapheme (the codepoints after the first, in the row's arena).
struct RenderCells {
  uint8_t* block = nullptr;
  uint32_t count = 0;
  uint32_t capacity = 0;
  Cell* raw = nullptr;
  Style* style = nullptr;
  std::span<const uint32_t>* grapheme = nullptr;
};

// The captured rows, column-wise in one block. A row never captured has an
// empty arena, a zero pin, no cells, dirty set, no selection, empty lists.
struct RenderRows {
  uint8_t* block = nullptr;
  uint32_t count = 0;
  uint32_t capacity = 0;
  BlockArena* arena = nullptr;
  Pin* pin = nullptr;  // the page row captured: node, row, column 0
  uint64_t* serial = nullptr;
  Row* raw = nullptr;  // the page's row word, dirty bit clear
  RenderCells* cells = nullptr;
  bool* dirty = nullptr;  // cleared by the renderer once it rebuilt the row
  std::optional<SelectionSpan>* selection = nullptr;
  ArenaList<Highlight>* highlights = nullptr;
  ArenaList<VirtualPlacementRun>* virtual_placements = nullptr;
  RecordList<StyleRun>* applied_style_runs = nullptr;
};

// The screen's selection as last applied: start top-left, end bottom-right.
struct SelectionCache {
  Selection selection;
  bool valid = false;
};

// One visible picture of a pinned or relative placement. `row` counts from
// the viewport's first row and is negative above it.
struct RenderImage : PlacementGeometry {
  int32_t column = 0;
  int32_t row = 0;

  friend bool operator==(const RenderImage&, const RenderImage&) = default;
};

// A pinned or relative placement collected on a full pass: the root of its
// chain (a tracked pin, or a virtual placement's key) and the chain's summed
// offsets.
struct RenderPlacement {
  Pin* anchor_pin = nullptr;
  KittyPlacementKey anchor_key;
  bool anchored_to_pin = false;
  PlacementGeometry geometry;
  int32_t column_offset = 0;
  int32_t row_offset = 0;
};

// For the captured rows: the first one and each one whose page differs from
// the row above; row_offset counts from the first captured row.
struct PageAnchor {
  PageNode* node = nullptr;
  uint64_t row_offset = 0;
  uint16_t row = 0;
};

struct RenderStateImages {
  uint64_t image_storage_generation = 0;    // the storage's change_stamp at the last full pass
  uint64_t image_storage_change_count = 0;  // its revision at the last pass
  uint32_t width_px = 0;
  uint32_t height_px = 0;
  uint16_t placement_grid_rows = 0;
  uint16_t placement_grid_cols = 0;
  RecordList<RenderPlacement> placements;
  uint32_t virtual_rooted_count = 0;
  RecordList<PageAnchor> page_anchors;
  RecordList<RenderImage> visible;
  RecordList<RenderImage> visible_previous;
  uint64_t visible_generation = 0;
  bool virtual_placements_changed = false;
};

// `row_list` is the `rows` list: rows_above + rows + rows_below
// entries, the viewport's first row at index rows_above. Only the rows in
// [rows_above - rows_above_available, rows_above + rows + rows_below_available)
// were captured. rows_above and rows_below are the caller's to write.
struct RenderState {
  RenderCursor cursor;
  RenderRows row_list;
  std::optional<Pin> viewport_pin;
  SelectionCache selection_cache;
  RecordList<StyleRun> style_runs;
  RenderStateImages images;
  config::Rgb background{0, 0, 0};
  config::Rgb foreground{0xFF, 0xFF, 0xFF};
  std::optional<config::Rgb> cursor_color;
  Palette palette = color_palette_builtin();
  uint16_t rows = 0;
  uint16_t cols = 0;
  uint16_t rows_above = 0;
  uint16_t rows_below = 0;
  uint16_t rows_above_available = 0;
  uint16_t rows_below_available = 0;
  RenderDirty dirty = RenderDirty::false_;
  ScreenKey screen_key = ScreenKey::primary;
};

// The caller holds the terminal mutex. OutOfMemory: the renderer skips the
// frame, and the next update captures what this one could not.
Result<void> render_state_update(RenderState& state, const Allocator& allocator, Terminal& terminal);

// Expands the collected style runs into the rows' cells; never allocates
// and needs no terminal.
void render_state_apply_row_spans(RenderState& state);

// Frees everything; the state must be given its initial value before reuse.
void render_state_deinit(RenderState& state, const Allocator& allocator);

// Makes the row list n long: new rows are never-captured rows, rows removed
// from the end give back their memory. OutOfMemory leaves it as it was.
Result<void> render_state_rows_resize(RenderRows& rows, const Allocator& allocator, uint32_t n);

// Puts a never-captured row at the index.
void render_state_row_init(RenderRows& rows, uint32_t index);

// The row indices the last update captured: [first, end).
struct CapturedRows {
  uint32_t first = 0;
  uint32_t end = 0;
};

inline CapturedRows render_state_captured_rows(const RenderState& state) {
  uint32_t first = uint32_t{state.rows_above} - state.rows_above_available;
  uint32_t end = uint32_t{state.rows_above} + state.rows + state.rows_below_available;
  return CapturedRows{first, std::min(end, state.row_list.count)};
}

}  // namespace plinket::terminal
