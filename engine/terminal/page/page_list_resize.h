// Resizing a page list: its column count and the row count of its active
// area. The entry chooses between the reflow (reflow.h), which re-wraps
// soft-wrapped lines, and the plain resize, which keeps every row a row and
// only widens, narrows, adds or removes rows and columns in place.
#pragma once

#include <cstdint>

#include "engine/base/error.h"
#include "engine/terminal/page/page.h"
#include "engine/terminal/page/reflow.h"

namespace plinket::terminal {

struct PageList;
struct PageNode;

// A failure leaves the list whole: one width on every page, at least
// list.rows rows (a row growth that cannot be completed keeps the old row
// count, a width growth that cannot be completed keeps the old width).
Result<void> page_list_resize(PageList& list, const ResizeOptions& options);
Result<void> page_list_resize_no_reflow(PageList& list, const ResizeOptions& options);

// The reflow (reflow.cpp): re-lays the list for `cols` columns (cols differs from list.cols, at
// least 1; the cursor pin is tracked in this list). Every tracked pin ends
// on the cell that holds its content. The row count is unchanged.
// OutOfMemory or an error of page_list_grow; after a failure the list is
// still whole: list.cols is `cols` on every page, the rows not yet reached
// are kept (narrowed or widened in place where a copy cannot be had) and at
// least list.rows rows exist.
Result<void> page_list_resize_reflow(PageList& list, uint16_t cols, const ResizeOptions& options);

// Whether any cell holds text (a codepoint other than 0).
bool cells_have_text(const Cell* cells, uint32_t count);

// Narrows one page to `cols` in place: cells from the cut (cols, or cols - 1
// when a wide character would lose its tail) are blanked, pins beyond move
// to cols - 1. Never allocates.
void page_list_narrow_node(PageList& list, PageNode& node, uint16_t cols);

// Widens one page to `cols`: in place when its capacity has the columns,
// else by copying its rows into new pages that take its place (the node is
// then destroyed). Returns the last node that now holds its rows.
// OutOfMemory leaves the node as it was. `history`: every row of the node
// lies above the active area, where nothing writes.
Result<PageNode*> page_list_widen_node(PageList& list, PageNode* node, uint16_t cols, bool history = false);

}  // namespace plinket::terminal
