/*
 * Restores a page's block from its compressed form on access, or forgets that form when the
 * contents are not wanted. Either way the compressed bytes are freed, their record emptied and the
 * flag lowered, so a second call finds nothing to free.
 */
#include "engine/terminal/page/page_node.h"

#include "engine/base/log.h"
#include "engine/terminal/containers/lz4_block.h"
#include "engine/terminal/fatal.h"
#include "engine/terminal/page/cell_planes.h"
#include "engine/terminal/page/page_memory.h"

namespace plinket::terminal {

Result<void> page_node_decompress_into(const PageNode& node, std::span<uint8_t> block) {
  const CompressedPage& data = node.compressed_data;
  Result<size_t> restored = lz4_block_decompress({data.bytes, data.length}, block);
  if (!restored) return fail(restored.error());
  const PageLayout layout = page_layout(node.page.capacity);
  // The join needs the decoded block and finds the cells through the layout of the page's
  // capacity, not its used size.
  cell_planes_join(block.data() + layout.cells_start, layout.cells_size / sizeof(Cell));
  return {};
}

Page& page_node_page(PageNode& node) {
  if (!node.compressed) return node.page;
  std::span<uint8_t> block = node.page.memory;
  page_memory_reuse(block.data(), block.size());
  Result<void> restored = page_node_decompress_into(node, block);
  if (!restored) {
    // Only our own compressor's output is ever decoded here.
    log_error("page_list", "failed to restore compressed page err={}", restored.error());
    terminal_fatal("failed to restore compressed terminal page");
  }
  // These bytes were the decoder's input, so they are freed only after it succeeds.
  CompressedPage& data = node.compressed_data;
  data.allocator.free(data.bytes, data.length, 1);
  data = CompressedPage{};
  node.compressed = false;
  return node.page;
}

void page_node_drop_compressed(PageNode& node) {
  if (!node.compressed) return;
  page_memory_reuse(node.page.memory.data(), node.page.memory.size());
  node.compressed_data.allocator.free(node.compressed_data.bytes, node.compressed_data.length, 1);
  node.compressed_data = CompressedPage{};
  // The block is not restored here, so its contents must be written before they are read.
  node.compressed = false;
}

}  // namespace plinket::terminal
