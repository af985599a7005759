// New nodes for the page list, and pages rebuilt in a new node with a grown
// capacity.
#include <cstring>

#include "engine/base/log.h"
#include "engine/terminal/fatal.h"
#include "engine/terminal/page/page_clone.h"
#include "engine/terminal/page/page_growth.h"
#include "engine/terminal/page/page_list.h"
#include "engine/terminal/page/page_memory.h"

namespace plinket::terminal {

void page_list_populate_new_node(const PageListNewNode& made, const PageLayout& layout) {
  if (!made.from_spare) page_memory_populate(made.node->page.memory.data(), layout.cells_start + layout.cells_size);
}

namespace {

bool spare_fits(const PageNode* spare, uint64_t length) {
  return spare != nullptr && !spare->non_standard && !spare->compressed && length <= kStandardBlockBytes;
}

PageListNewNode take_spare(PageList& list, uint64_t length) {
  PageNode* spare = list.spare;
  list.spare = nullptr;
  spare->page.memory = {spare->page.memory.data(), length};
  spare->prev = nullptr;
  spare->next = nullptr;
  return PageListNewNode{spare, true};
}

}  // namespace

Result<PageListNewNode> page_list_take_node_by_rows(PageList& list, const PageCapacity& capacity,
                                                    const PageLayout& layout) {
  const uint64_t length = layout.total_size;
  if (!spare_fits(list.spare, length) || capacity.rows < 2) return page_list_take_node(list, length);
  uint8_t* block = list.spare->page.memory.data();
  // The first row is used at once; the other rows' cells are cleared as
  // they are added.
  const uint64_t first_row_end = layout.cells_start + uint64_t{capacity.cols} * sizeof(Cell);
  const uint64_t cells_end = layout.cells_start + layout.cells_size;
  std::memset(block, 0, first_row_end);
  std::memset(block + cells_end, 0, kStandardBlockBytes - cells_end);
  PageListNewNode made = take_spare(list, length);
  made.stale_rows = true;
  return made;
}

void page_clear_stale_rows(Page& page) {
  if (!page.stale_rows) return;
  for (uint32_t y = page.size.rows; y < page.capacity.rows; ++y) {
    std::memset(static_cast<void*>(row_cells(page, page_row(page, y))), 0,
                size_t{page.capacity.cols} * sizeof(Cell));
  }
  page.stale_rows = false;
}

Result<PageListNewNode> page_list_take_node(PageList& list, uint64_t length) {
  if (spare_fits(list.spare, length)) {
    std::memset(list.spare->page.memory.data(), 0, kStandardBlockBytes);
    return take_spare(list, length);
  }
  Result<PageNode*> node = page_node_pool_take(list.pools);
  if (!node) return fail(Error::OutOfMemory);
  if (length <= kStandardBlockBytes) {
    Result<uint8_t*> block = page_pool_take(list.pools);
    if (!block) {
      page_node_pool_put(list.pools, *node);
      return fail(Error::OutOfMemory);
    }
    page_memory_reuse(*block, kStandardBlockBytes);
    (*node)->page.memory = {*block, length};
  } else {
    auto* block = static_cast<uint8_t*>(list.pools.page_allocator.alloc(length, kPageBlockAlign));
    if (block == nullptr) {
      page_node_pool_put(list.pools, *node);
      return fail(Error::OutOfMemory);
    }
    (*node)->page.memory = {block, length};
    (*node)->non_standard = true;
  }
  return PageListNewNode{*node, false};
}

Result<PageNode*> page_list_increase_capacity(PageList& list, PageNode* node,
                                              std::optional<CapacityField> adjustment) {
  const Page& old_page = page_node_page(*node);
  PageCapacity capacity = old_page.capacity;
  if (adjustment) {
    Result<PageCapacity> grown = page_capacity_grow(old_page, *adjustment);
    if (!grown) return fail(grown.error());
    capacity = *grown;
  }
  // Rows not yet used are given up to stay in a standard block: a larger
  // one is mapped on its own, and each of its small pages faults when first
  // touched, as a fresh terminal's first colourful page would show.
  if (page_layout(capacity).total_size > kStandardBlockBytes) {
    const std::optional<PageCapacity> fitted = page_capacity_in_standard_block(capacity);
    if (fitted && fitted->rows >= old_page.size.rows) capacity = *fitted;
  }
  uint64_t length = page_layout(capacity).total_size;
  Result<PageListNewNode> made = page_list_take_node(list, length);
  if (!made) return fail(made.error());
  PageNode* fresh = made->node;

  fresh->page = page_init(fresh->page.memory, capacity);
  fresh->serial = list.page_serial++;
  if (!made->from_spare) list.page_bytes += fresh->non_standard ? length : kStandardBlockBytes;
  fresh->page.size = old_page.size;

  for (uint32_t y = 0; y < old_page.size.rows; ++y) {
    Result<void> copied = page_clone_row_from(fresh->page, old_page, y, y, 0, old_page.size.cols);
    if (!copied) {
      log_error("page_list", "increaseCapacity clone failed err={}", copied.error());
      terminal_fatal("unexpected clone failure");
    }
  }
  fresh->page.dirty = old_page.dirty;

  for (Pin* pin : tracked_pins_all(list.tracked_pins)) {
    if (pin->node == node) pin->node = fresh;
  }
  page_list_splice_in_place_of(list, node, fresh, fresh);
  // Kept resident: the next page takes the block from the pool soon, and a
  // release inside a huge page would split it into small pages that fault.
  page_list_destroy_node(list, node, &list.page_bytes, true);
  page_list_count_change(list);
  return fresh;
}

}  // namespace plinket::terminal
