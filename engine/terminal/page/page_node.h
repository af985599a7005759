// One page of a page list: the links, the `Page` descriptor and the block it
// owns, the compressed form of that block while the page is compressed, and
// the serial number that names this incarnation of the node.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/base/allocator.h"
#include "engine/terminal/page/page.h"

namespace plinket::terminal {

struct CompressedPage {
  uint8_t* bytes = nullptr;
  size_t length = 0;
  Allocator allocator;  // owns the bytes
};

// What a resize needs to know of a page to change its width without
// reading its rows: every cell from column `extent` on is zero; `plain`
// when no row wraps or continues a wrap, none holds a spacer head, none has
// anything past its content and the last row is not blank, so that a
// reflow can move the page whole.
struct PageShape {
  uint16_t extent = 0;
  bool plain = false;
};

// While `compressed` is set the block's contents are not valid: the page
// record still describes the reserved block and `compressed_data` holds the
// contents, an LZ4 block of the page's block with its cells in byte planes
// (cell_planes.h). A non-standard block is larger than a pool block and came from
// the page allocator directly.
struct PageNode {
  PageNode* prev = nullptr;
  PageNode* next = nullptr;
  Page page;
  CompressedPage compressed_data;
  PageShape compressed_shape;  // the shape of the page compressed
  bool compressed = false;
  uint64_t serial = 0;
  bool non_standard = false;
};

// The page's size lives in the descriptor, so reading it never restores a
// compressed page: walks over the list count rows with these.
inline uint16_t page_node_rows(const PageNode& node) { return node.page.size.rows; }
inline uint16_t page_node_cols(const PageNode& node) { return node.page.size.cols; }

// Every access to a node's page goes through here, which restores a
// compressed page first.
Page& page_node_page(PageNode& node);

// The compressed node's block decoded into `block`, of the block's size,
// with its cells joined back. Errors are the decoder's.
Result<void> page_node_decompress_into(const PageNode& node, std::span<uint8_t> block);

// Forgets the compressed form without restoring it, for a caller that
// discards or overwrites the block.
void page_node_drop_compressed(PageNode& node);

}  // namespace plinket::terminal
