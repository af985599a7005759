// Copying a row's cells from one page into another (or within one page),
// re-interning what the cells refer to: styles and hyperlinks keep their ids
// where the destination allows, graphemes are stored anew. The copy with
// growth grows the destination page until the cells fit; when the page
// cannot grow any further or memory runs out, the row is copied anyway with
// what fits: every cell keeps its text, and a style, grapheme or hyperlink
// that has no room is dropped (logged).
#pragma once

#include <cstdint>
#include <string_view>

#include "engine/base/error.h"
#include "engine/terminal/page/page.h"

namespace plinket::terminal {

struct PageList;
struct PageNode;

// Copies columns [start, min(end, both pages' size.cols)) of row src_y of
// `source` into row dst_y of `destination`. A failure names the container
// that ran out (GraphemeAllocOutOfMemory, GraphemeMapOutOfMemory,
// HyperlinkMapOutOfMemory, StringAllocOutOfMemory, HyperlinkSetOutOfMemory,
// HyperlinkSetNeedsRehash, StyleSetOutOfMemory, StyleSetNeedsRehash); the
// cells copied before it stay, and copying the row again after growth
// releases them first.
Result<void> page_clone_row_from(Page& destination, const Page& source, uint32_t dst_y, uint32_t src_y,
                                 uint32_t start, uint32_t end);

// Told of the node that replaced the destination each time its page grew.
struct CloneGrowthHook {
  void (*replaced)(void* context, PageNode* node) = nullptr;
  void* context = nullptr;
};

// Copies columns [start, end) of row src_y of `source` into row dst_y of the
// destination node's page and returns the destination node, which growth
// may have replaced. `source` must belong to another node; `scope` names the
// caller in the log.
PageNode* page_clone_cells_with_growth(PageList& list, PageNode* destination, uint32_t dst_y, const Page& source,
                                       uint32_t src_y, uint32_t start, uint32_t end, std::string_view scope,
                                       CloneGrowthHook hook = {});

// The same for a whole row.
PageNode* page_clone_row_with_growth(PageList& list, PageNode* destination, uint32_t dst_y, const Page& source,
                                     uint32_t src_y);

}  // namespace plinket::terminal
