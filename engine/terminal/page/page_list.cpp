/*
 * Builds and tears down the page list, and moves nodes, page blocks and pin records between it and
 * its three pools. Initialisation runs in order: pools, then limits, then a chain of pages, then
 * the viewport pin, which needs the first page to point at. A failure at a later step unwinds the
 * earlier ones. Teardown empties the list before its pools go. Both rely on a node's non_standard
 * flag, which says whether its block belongs to the page pool or came straight from the page
 * allocator.
 */
#include "engine/terminal/page/page_list.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "engine/terminal/page/page_memory.h"

namespace plinket::terminal {

namespace {

// Frees a node and its block outright (no pool cache): for deinit and for
// the failure paths of init.
void release_node(PageListPool& pool, PageNode* node) {
  page_node_drop_compressed(*node);
  if (node->non_standard) {
    page_memory_free(pool.page_allocator, node->page.memory);
  } else if (node->page.memory.data() != nullptr) {
    memory_pool_discard(pool.pages, node->page.memory.data());
  }
  node->~PageNode();
  memory_pool_discard(pool.nodes, node);
}

// Reads the next link before the release, since the node's memory is gone afterwards. A null start
// does nothing, which covers a failure on the very first page.
void release_nodes(PageListPool& pool, PageNode* first) {
  while (first != nullptr) {
    PageNode* next = first->next;
    release_node(pool, first);
    first = next;
  }
}

}  // namespace

PageCapacity page_list_standard_capacity(uint16_t cols) {
  Result<PageCapacity> fitted = page_capacity_adjust(kStandardCapacity, cols);
  if (fitted) return *fitted;
  PageCapacity capacity = kStandardCapacity;
  // The layout of this fallback can exceed a standard block; page_list_init_pages then takes the
  // block from the page allocator instead of the pool.
  capacity.cols = cols;
  return capacity;
}

StandardPageFit page_list_standard_fit(uint16_t cols, uint16_t rows) {
  Result<PageCapacity> fitted = page_capacity_adjust(kStandardCapacity, cols);
  // The fallback row count matches the one page_list_standard_capacity keeps when the fit fails,
  // so the limits and the real pages agree.
  uint64_t per_page = fitted ? fitted->rows : kStandardCapacity.rows;
  // Rounds up and adds one page. With 215 rows per page, 500 rows give (500 + 214) / 215 + 1 = 4
  // pages, while 24 rows give the minimum of 2.
  uint64_t pages = rows > per_page ? (rows + per_page - 1) / per_page + 1 : 2;
  return StandardPageFit{per_page, kStandardBlockBytes * pages};
}

uint64_t page_list_byte_limit(const PageList& list) {
  if (list.max_bytes == kNoLimit) return kNoLimit;
  // A configured limit below the floor is raised to it: a limit of 0 bytes still leaves room for
  // the active area and one more page.
  return std::max(list.max_bytes, list.min_max_bytes);
}

uint64_t page_list_history_row_limit(const PageList& list) {
  if (list.max_history_rows == kNoLimit) return kNoLimit;
  // Pruning drops whole pages, so the limit is at least one standard page of rows: with 215 rows
  // per page, a limit of 100 acts as 215.
  return std::max(list.max_history_rows, list.rows_per_standard_page);
}

Result<InitialPages> page_list_init_pages(PageListPool& pool, uint64_t& serial, uint16_t cols,
                                          uint16_t rows) {
  PageCapacity capacity = page_list_standard_capacity(cols);
  uint64_t length = page_layout(capacity).total_size;
  InitialPages pages;
  uint32_t remaining = rows;
  // A list always has a page, even for a screen of no rows.
  do {
    Result<PageNode*> node = page_node_pool_take(pool);
    uint8_t* block = nullptr;
    if (node && length <= kStandardBlockBytes) {
      Result<uint8_t*> taken = page_pool_take(pool);
      if (taken) {
        block = *taken;
        // page_list_destroy_node may have passed a pooled block to page_memory_release, so the
        // block goes through page_memory_reuse before page_init lays out a page in it.
        page_memory_reuse(block, kStandardBlockBytes);
      }
    } else if (node) {
      block = static_cast<uint8_t*>(pool.page_allocator.alloc(length, kPageBlockAlign));
      (*node)->non_standard = true;
    }
    // Reached with a null block when either the node or its block could not be had. The current
    // node is not linked yet, so it goes back separately from the finished chain.
    if (block == nullptr) {
      if (node) page_node_pool_put(pool, *node);
      release_nodes(pool, pages.first);
      return fail(Error::OutOfMemory);
    }
    PageNode* fresh = *node;
    // The page's span covers only the layout's length, even in a 409600-byte pooled block, which
    // is why the byte count below uses the whole block size for standard pages.
    fresh->page = page_init({block, length}, capacity);
    // With a capacity of 215 rows, a 500-row screen gets pages of 215, 215 and 70 rows.
    fresh->page.size.rows = static_cast<uint16_t>(std::min<uint32_t>(remaining, capacity.rows));
    fresh->serial = serial++;
    remaining -= fresh->page.size.rows;
    pages.page_bytes += fresh->non_standard ? length : kStandardBlockBytes;
    fresh->prev = pages.last;
    if (pages.last != nullptr) pages.last->next = fresh;
    if (pages.first == nullptr) pages.first = fresh;
    pages.last = fresh;
  } while (remaining > 0);
  return pages;
}

Result<PageList> page_list_init(Allocator allocator, Allocator page_allocator,
                                const PageListOptions& options) {
  Result<PageListPool> pool = page_list_pool_init(allocator, page_allocator, kPagePoolPreheat);
  if (!pool) return fail(Error::OutOfMemory);
  PageList list;
  list.allocator = allocator;
  // Later takes go through this copy, so the failure paths tear down list.pools and not the local
  // pool.
  list.pools = *pool;
  list.cols = options.cols;
  list.rows = options.rows;
  list.max_bytes = options.max_bytes.value_or(kNoLimit);
  list.max_history_rows = options.max_history_rows.value_or(kNoLimit);
  StandardPageFit fit = page_list_standard_fit(options.cols, options.rows);
  list.rows_per_standard_page = fit.rows_per_standard_page;
  list.min_max_bytes = fit.min_max_bytes;

  Result<InitialPages> pages = page_list_init_pages(list.pools, list.page_serial, options.cols, options.rows);
  if (!pages) {
    page_list_pool_deinit(list.pools);
    return fail(Error::OutOfMemory);
  }
  list.first = pages->first;
  list.last = pages->last;
  list.page_bytes = pages->page_bytes;
  list.total_rows = options.rows;

  // Starts as a failure, so the one check below covers both a failed reserve and a failed
  // tracking.
  Result<Pin*> viewport = fail(Error::OutOfMemory);
  if (tracked_pins_reserve(list.tracked_pins, allocator, 2)) {
    viewport = page_list_track_pin(list, Pin{list.first, 0, 0});
  }
  if (!viewport) {
    tracked_pins_deinit(list.tracked_pins, allocator);
    release_nodes(list.pools, list.first);
    page_list_pool_deinit(list.pools);
    return fail(Error::OutOfMemory);
  }
  list.viewport_pin = *viewport;
  return list;
}

void page_list_deinit(PageList& list) {
  // The viewport pin is itself tracked, so its record is released here too. The records go before
  // the set that lists them.
  for (Pin* pin : tracked_pins_all(list.tracked_pins)) memory_pool_discard(list.pools.pins, pin);
  tracked_pins_deinit(list.tracked_pins, list.allocator);
  release_nodes(list.pools, list.first);
  // The spare node is not linked into the list, so the walk above misses it.
  if (list.spare != nullptr) release_node(list.pools, list.spare);
  page_list_pool_deinit(list.pools);
  list.first = list.last = list.spare = nullptr;
  list.viewport_pin = nullptr;
  list.page_bytes = 0;
  list.total_rows = 0;
}

Result<PageListPool> page_list_pool_init(Allocator allocator, Allocator page_allocator, size_t preheat) {
  PageListPool pool;
  pool.page_allocator = page_allocator;
  pool.nodes = memory_pool_make(allocator, allocator, sizeof(PageNode), alignof(PageNode));
  pool.pages = memory_pool_make(page_allocator, allocator, kStandardBlockBytes, kPageBlockAlign);
  pool.pins = memory_pool_make(allocator, allocator, sizeof(TrackedPin), alignof(TrackedPin));
  // The blocks of a screen's first pages stay on small pages; those a
  // history takes as it grows may be huge.
  const Allocator first_pages = page_block_allocator_small_pages(page_allocator);
  if (!memory_pool_preheat(pool.nodes, 1) || !memory_pool_preheat(pool.pages, preheat, &first_pages) ||
      !memory_pool_preheat(pool.pins, 2)) {
    // A partial preheat ends here with no item handed out, as page_list_pool_deinit requires.
    page_list_pool_deinit(pool);
    return fail(Error::OutOfMemory);
  }
  return pool;
}

void page_list_pool_deinit(PageListPool& pool) {
  memory_pool_deinit(pool.nodes);
  memory_pool_deinit(pool.pages);
  memory_pool_deinit(pool.pins);
}

Result<uint8_t*> page_pool_take(PageListPool& pool) {
  Result<void*> block = memory_pool_take(pool.pages);
  if (!block) return fail(block.error());
  return static_cast<uint8_t*>(*block);
}

Result<PageNode*> page_node_pool_take(PageListPool& pool) {
  Result<void*> memory = memory_pool_take(pool.nodes);
  if (!memory) return fail(memory.error());
  // Recycled memory is constructed anew, so no link, serial or flag of an earlier node survives.
  return new (*memory) PageNode{};
}

// Leaves the page block alone: the caller must already have released it or have none to release.
void page_node_pool_put(PageListPool& pool, PageNode* node) {
  node->~PageNode();
  memory_pool_put(pool.nodes, node);
}

void page_list_destroy_node(PageList& list, PageNode* node, uint64_t* page_bytes, bool keep_resident) {
  page_node_drop_compressed(*node);
  std::span<uint8_t> memory = node->page.memory;
  // Must mirror what was added when the page was made: the full 409600 bytes for a standard block,
  // however short its span.
  if (page_bytes != nullptr) *page_bytes -= node->non_standard ? memory.size() : kStandardBlockBytes;
  if (node->non_standard) {
    page_memory_free(list.pools.page_allocator, memory);
  } else if (memory.data() != nullptr) {
    MemoryPool& pages = list.pools.pages;
    // Checked before the clearing, so a block about to be freed is not zeroed for nothing.
    if (pages.free_count >= kPagePoolCachedBlocks) {
      memory_pool_discard(pages, memory.data());
    } else {
      // Only the first block-length bytes can have been written.
      std::memset(memory.data(), 0, memory.size());
      // A refusal leaves the block resident, which costs memory, not data.
      if (!keep_resident) page_memory_release(memory.data(), kStandardBlockBytes);
      memory_pool_put(pages, memory.data());
    }
  }
  page_node_pool_put(list.pools, node);
}

Result<Pin*> page_list_track_pin(PageList& list, Pin value) {
  Result<void*> memory = memory_pool_take(list.pools.pins);
  if (!memory) return fail(memory.error());
  auto* record = new (*memory) TrackedPin{value, 0};
  if (!tracked_pins_add(list.tracked_pins, list.allocator, &record->pin)) {
    // The set did not take the pin, so its record returns to the pool and nothing is left half
    // tracked.
    memory_pool_put(list.pools.pins, record);
    return fail(Error::OutOfMemory);
  }
  return &record->pin;
}

void page_list_untrack_pin(PageList& list, Pin* pin) {
  // The set must forget the pin first; otherwise it would still list a record the pool can hand
  // out again.
  tracked_pins_remove(list.tracked_pins, pin);
  // The pin's address stands in for its record's, which holds only while pin is the first member
  // of TrackedPin.
  memory_pool_put(list.pools.pins, pin);
}

// The chain must already be linked internally. Replacing B in A, B, C by X, Y gives A, X, Y, C; at
// either end list.first or list.last moves instead. Byte and row totals and tracked pins are not
// touched, so the caller must update them where they change.
void page_list_splice_in_place_of(PageList& list, PageNode* old_node, PageNode* first, PageNode* last) {
  first->prev = old_node->prev;
  last->next = old_node->next;
  if (first->prev != nullptr) {
    first->prev->next = first;
  } else {
    list.first = first;
  }
  if (last->next != nullptr) {
    last->next->prev = last;
  } else {
    list.last = last;
  }
  old_node->prev = old_node->next = nullptr;
}

}  // namespace plinket::terminal
