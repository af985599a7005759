/*
 * Hands out equal-sized items, reusing returned ones before asking the allocator for more. Growth
 * of the free list happens before an item is allocated, which is what lets a later return be a
 * plain store.
 */
#include "engine/terminal/containers/memory_pool.h"

namespace plinket::terminal {

namespace {

bool reserve_free_list(MemoryPool& pool) {
  // Strictly greater, because the caller is about to add one item.
  if (pool.free_capacity > pool.allocated) return true;
  // With nothing allocated this gives 1 + 0 + 16 = 17 entries; at 17 items it gives 18 + 9 + 16 =
  // 43.
  size_t wanted = pool.allocated + 1 + (pool.allocated + 1) / 2 + 16;
  void* grown = pool.list_allocator.realloc(pool.free_items, pool.free_capacity * sizeof(void*),
                                            alignof(void*), wanted * sizeof(void*));
  if (grown == nullptr) return false;
  pool.free_items = static_cast<void**>(grown);
  pool.free_capacity = wanted;
  return true;
}

}  // namespace

MemoryPool memory_pool_make(Allocator item_allocator, Allocator list_allocator, size_t item_size,
                            size_t item_align) {
  MemoryPool pool;
  pool.item_allocator = item_allocator;
  pool.list_allocator = list_allocator;
  pool.item_size = item_size;
  pool.item_align = item_align;
  return pool;
}

Result<void*> memory_pool_take(MemoryPool& pool) {
  if (pool.free_count > 0) return pool.free_items[--pool.free_count];
  // Reserving first means a failure here leaves no item without a list entry to return to.
  if (!reserve_free_list(pool)) return fail(Error::OutOfMemory);
  void* item = pool.item_allocator.alloc(pool.item_size, pool.item_align);
  if (item == nullptr) return fail(Error::OutOfMemory);
  ++pool.allocated;
  return item;
}

// No bounds check: the item must come from this pool and be put back once, or the count could pass
// the capacity.
void memory_pool_put(MemoryPool& pool, void* item) { pool.free_items[pool.free_count++] = item; }

void memory_pool_discard(MemoryPool& pool, void* item) {
  pool.item_allocator.free(item, pool.item_size, pool.item_align);
  --pool.allocated;
}

Result<void> memory_pool_preheat(MemoryPool& pool, size_t count, const Allocator* from) {
  const Allocator& allocator = from != nullptr ? *from : pool.item_allocator;
  for (size_t i = 0; i < count; ++i) {
    if (!reserve_free_list(pool)) return fail(Error::OutOfMemory);
    void* item = allocator.alloc(pool.item_size, pool.item_align);
    if (item == nullptr) return fail(Error::OutOfMemory);
    ++pool.allocated;
    memory_pool_put(pool, item);
  }
  return {};
}

void memory_pool_deinit(MemoryPool& pool) {
  // Discarding lowers `allocated` but not `free_count`, so the loop bound holds still.
  for (size_t i = 0; i < pool.free_count; ++i) memory_pool_discard(pool, pool.free_items[i]);
  pool.list_allocator.free(pool.free_items, pool.free_capacity * sizeof(void*), alignof(void*));
  pool.free_items = nullptr;
  pool.free_count = 0;
  pool.free_capacity = 0;
}

}  // namespace plinket::terminal
