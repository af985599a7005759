// Copying a row's cells into a row of another page of the screen, growing
// the destination page until they fit (as the page clone does) and keeping
// the cursor on its page when growth replaced it.
#pragma once

#include <cstdint>

#include "engine/terminal/page/page.h"

namespace plinket::terminal {

struct PageNode;
struct Screen;

// Copies columns [start, end) of row src_y of `source` into row dst_y of the
// destination node's page and returns the destination node, which growth
// may have replaced (re-homing the cursor when it was the cursor's page).
// `source` must belong to another node.
PageNode* screen_clone_row_from(Screen& screen, PageNode* destination, uint32_t dst_y, const Page& source,
                                uint32_t src_y, uint32_t start, uint32_t end);

}  // namespace plinket::terminal
