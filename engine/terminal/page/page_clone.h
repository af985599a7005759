// Copying a row's cells from one page into another (or within one page),
// re-interning what the cells refer to: styles and hyperlinks keep their ids
// where the destination allows, graphemes are stored anew.
#pragma once

#include <cstdint>

#include "engine/base/error.h"
#include "engine/terminal/page/page.h"

namespace plinket::terminal {

// Longest grapheme a copy carries; longer ones are cut.

// Copies columns [start, min(end, both pages' size.cols)) of row src_y of
// `source` into row dst_y of `destination`. A failure names the container
// that ran out (GraphemeAllocOutOfMemory, GraphemeMapOutOfMemory,
// HyperlinkMapOutOfMemory, StringAllocOutOfMemory, HyperlinkSetOutOfMemory,
// HyperlinkSetNeedsRehash, StyleSetOutOfMemory, StyleSetNeedsRehash); the
// cells copied before it stay, and copying the row again after growth
// releases them first.
Result<void> page_clone_row_from(Page& destination, const Page& source, uint32_t dst_y, uint32_t src_y,
                                 uint32_t start, uint32_t end);

}  // namespace plinket::terminal
