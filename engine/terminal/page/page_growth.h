// Growing a page's capacity: a larger page is built in a new node, every row
// is copied into it, and it takes the old node's place in the list. Fixed
// page containers never grow by themselves; their callers grow the page
// through here and retry.
#pragma once

#include <cstdint>
#include <optional>

#include "engine/base/error.h"
#include "engine/terminal/page/page.h"
#include "engine/terminal/page/page_list.h"

namespace plinket::terminal {

// Which capacity field to grow.
enum class CapacityField : uint8_t {
  styles = 0,
  grapheme_bytes = 1,
  hyperlink_bytes = 2,
  hyperlink_cells = 3,
  string_bytes = 4,
};

// The capacity with `field` grown: at least doubled (or its default when 0),
// more when the page's use says its rows will need it. OutOfSpace when the
// field is at its maximum or the block would reach 2^32 bytes.
Result<PageCapacity> page_capacity_grow(const Page& page, CapacityField field);

// A node with a zeroed block of at least `length` bytes: the spare node when
// the block fits a standard one, else from the pools (a larger block from the
// page allocator). The caller lays the page out, gives the node a serial and
// counts the block in page_bytes unless it came from the spare slot, which
// stays counted. OutOfMemory leaves the pools as they were.
struct PageListNewNode {
  PageNode* node = nullptr;
  bool from_spare = false;
};
Result<PageListNewNode> page_list_take_node(PageList& list, uint64_t length);

// For a node about to be filled row by row as `layout` lays it out: a block
// new to the list has its rows and cells mapped in one call (the regions
// after them are written only when a row needs one).
void page_list_populate_new_node(const PageListNewNode& made, const PageLayout& layout);

// Replaces the node by one whose page has the grown capacity (or, without an
// adjustment, the same capacity, which drops dead items and unreferenced
// strings and graphemes). Tracked pins follow; the old node is released.
// OutOfSpace or OutOfMemory leave the list and the old node untouched.
Result<PageNode*> page_list_increase_capacity(PageList& list, PageNode* node,
                                              std::optional<CapacityField> adjustment);

}  // namespace plinket::terminal
