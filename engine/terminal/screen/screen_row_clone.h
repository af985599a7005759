// Copying a row's cells into a row of another page, growing the destination
// page until they fit. When the page cannot grow any further or memory runs
// out, the row is copied anyway with what fits: every cell keeps its text,
// and a style, grapheme or hyperlink that has no room is dropped (logged).
#pragma once

#include <cstdint>

#include "engine/terminal/page/page.h"

namespace plinket::terminal {

struct PageList;
struct PageNode;
struct Screen;

// Copies columns [start, end) of row src_y of `source` into row dst_y of the
// destination node's page and returns the destination node, which growth
// may have replaced (re-homing the cursor when it was the cursor's page).
// `source` must belong to another node.
PageNode* screen_clone_row_from(Screen& screen, PageNode* destination, uint32_t dst_y, const Page& source,
                                uint32_t src_y, uint32_t start, uint32_t end);

// The same for a whole row, for lists without a cursor to re-home.
PageNode* page_clone_row_with_growth(PageList& list, PageNode* destination, uint32_t dst_y, const Page& source,
                                     uint32_t src_y);

}  // namespace plinket::terminal
