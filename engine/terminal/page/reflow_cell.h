// The cell copy of a reflow: writing the cells of one source row at the
// reflow cursor, re-interning what they refer to (styles, graphemes,
// hyperlinks) in the destination page, growing that page when it is full
// and moving the row being written to a fresh page when it cannot grow.
#pragma once

#include <cstdint>

#include "engine/base/error.h"
#include "engine/terminal/page/page.h"
#include "engine/terminal/page/reflow.h"

namespace plinket::terminal {

struct PageList;
struct PageNode;

// One reflow's destination side. `row_source` is the source page whose
// rows are being written; new destination pages take its capacity fitted
// to `cols`.
struct ReflowCopy {
  PageList& list;
  uint16_t cols = 0;
  ReflowCursor cursor;
  const Page* row_source = nullptr;
};

// The source row being copied: its first `length` cells are written.
struct ReflowSource {
  PageNode* node = nullptr;
  const Page* page = nullptr;
  const Row* row = nullptr;
  uint16_t y = 0;
  uint32_t length = 0;
  bool has_pins = false;
  // Cells [0, block_end) hold no hyperlink, grapheme, placeholder or spacer
  // head: they go over as blocks, a row's width at a time, their styles
  // (when `styled`) interned after the copy.
  uint32_t block_end = 0;
  bool styled = false;
};

// Sets the source's block_end and styled from `bits`, every bit its cells
// have set between them; no block when it has pins.
void reflow_find_blocks(ReflowSource& source, uint64_t bits, uint16_t cols);

// An unlinked destination page with `capacity` and one used row, from the
// spare node or the pools. OutOfMemory.
Result<PageNode*> reflow_make_page(PageList& list, const PageCapacity& capacity);

// Puts the cursor on row y, column 0 of the node, caches cleared.
void reflow_cursor_place(ReflowCursor& cursor, PageNode* node, uint16_t y);

// New destination pages are sized from this source page from now on.
void reflow_copy_row_capacity(ReflowCopy& copy, const Page& source);

// One destination row further (in a new page when this one is full);
// counts it in total_rows. OutOfMemory.
Result<void> reflow_cursor_advance_row(ReflowCopy& copy);

// Writes the source row's cells from the cursor on, soft-wrapping at the
// destination width. OutOfMemory.
Result<void> reflow_copy_row_cells(ReflowCopy& copy, const ReflowSource& source);

}  // namespace plinket::terminal
