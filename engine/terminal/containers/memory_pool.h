// A pool of equal items (page blocks, node records, pin records) with a free
// list that can always hold every item the pool has allocated, so giving an
// item back never allocates and never fails.
#pragma once

#include <cstddef>

#include "engine/base/allocator.h"
#include "engine/base/error.h"

namespace plinket::terminal {

// Invariant: free_capacity ≥ allocated ≥ free_count.
struct MemoryPool {
  Allocator item_allocator;
  Allocator list_allocator;
  void** free_items = nullptr;
  size_t free_count = 0;
  size_t free_capacity = 0;
  size_t allocated = 0;  // items taken from item_allocator and not given back
  size_t item_size = 0;
  size_t item_align = 0;
};

MemoryPool memory_pool_make(Allocator item_allocator, Allocator list_allocator, size_t item_size,
                            size_t item_align);

// The most recently returned item, else a new one. OutOfMemory.
Result<void*> memory_pool_take(MemoryPool& pool);

// Back onto the free list.
void memory_pool_put(MemoryPool& pool, void* item);

// Back to the item allocator.
void memory_pool_discard(MemoryPool& pool, void* item);

// Allocates `count` items onto the free list, so the first takes do not
// allocate. Items made before a failure stay on the list. `from`, where
// given, allocates them in place of the item allocator, whose free must
// take them back.
Result<void> memory_pool_preheat(MemoryPool& pool, size_t count, const Allocator* from = nullptr);

// Frees the items on the free list and the list; items still in use must
// have been discarded by their owner.
void memory_pool_deinit(MemoryPool& pool);

}  // namespace plinket::terminal
