/*
 * Serves allocations by advancing an offset through the newest buffer and takes a larger buffer
 * from the parent when one does not fit. The buffers form a linked list through headers at their
 * own start, so the arena needs no other bookkeeping memory. Single frees do nothing; memory goes
 * back to the parent through deinit, or through reset for the older buffers.
 */
#include "engine/config/values/arena.h"

#include <algorithm>
#include <cstdint>

namespace plinket::config {

// Sits at the start of each block taken from the parent; the data follows
// at `data_offset`, aligned for what the block was made for.
struct ArenaBuffer {
  ArenaBuffer* next;
  size_t block_size;
  // Size and alignment are kept because the parent's free has to be told both.
  size_t block_align;
  size_t data_offset;
  size_t capacity;
};

namespace {

uintptr_t align_up(uintptr_t value, size_t align) { return (value + align - 1) / align * align; }

char* buffer_data(ArenaBuffer* buffer) { return reinterpret_cast<char*>(buffer) + buffer->data_offset; }

void* bump(Arena& arena, size_t size, size_t align) {
  ArenaBuffer* current = arena.buffers;
  if (current == nullptr) return nullptr;
  // The address itself is aligned rather than the offset, so a request aligned more strictly than
  // the block still comes out right.
  auto base = reinterpret_cast<uintptr_t>(buffer_data(current));
  uintptr_t start = align_up(base + arena.used, align);
  // Padding alone may pass the end, so it is checked first; the subtraction after it then cannot
  // wrap around.
  if (start - base > current->capacity || current->capacity - (start - base) < size) return nullptr;
  arena.used = start - base + size;
  return reinterpret_cast<void*>(start);
}

bool add_buffer(Arena& arena, size_t size, size_t align) {
  size_t growth = std::min<size_t>(arena.buffer_count, 8);
  // With 4096 bytes the buffers grow to 8192, 16384 and so on up to 1 MiB at a shift of 8. A size
  // that such a shift could overflow is used as it is.
  size_t wanted = arena.buffer_size > (SIZE_MAX >> 8) ? arena.buffer_size : arena.buffer_size << growth;
  size_t capacity = std::max(size, wanted);
  size_t block_align = std::max(align, alignof(ArenaBuffer));
  size_t data_offset = align_up(sizeof(ArenaBuffer), block_align);
  if (capacity > SIZE_MAX - data_offset) return false;
  size_t block_size = data_offset + capacity;
  void* block = arena.parent.alloc(block_size, block_align);
  if (block == nullptr) return false;
  arena.buffers = new (block) ArenaBuffer{arena.buffers, block_size, block_align, data_offset, capacity};
  arena.buffer_count += 1;
  arena.used = 0;
  return true;
}

void* arena_alloc(void* ctx, size_t size, size_t align) {
  auto& arena = *static_cast<Arena*>(ctx);
  if (void* memory = bump(arena, size, align)) return memory;
  if (!add_buffer(arena, size, align)) return nullptr;
  // Fits without padding, as the new data area starts at the requested alignment and holds at
  // least `size` bytes. The unused tail of the previous buffer is given up.
  return bump(arena, size, align);
}

// Only the newest allocation can grow, and only inside its buffer.
bool arena_resize(void* ctx, void* ptr, size_t old_size, size_t, size_t new_size) {
  auto& arena = *static_cast<Arena*>(ctx);
  // Shrinking succeeds without lowering `used`, so the bytes cut off are not handed out again.
  if (new_size <= old_size) return true;
  ArenaBuffer* current = arena.buffers;
  if (current == nullptr) return false;
  char* data = buffer_data(current);
  // The newest allocation is recognised by its end, which must coincide with the end of the used
  // bytes; this relies on the caller passing the right old size.
  if (static_cast<char*>(ptr) + old_size != data + arena.used) return false;
  size_t offset = static_cast<size_t>(static_cast<char*>(ptr) - data);
  if (new_size > current->capacity - offset) return false;
  arena.used = offset + new_size;
  return true;
}

void arena_free(void*, void*, size_t, size_t) {}

constexpr AllocatorVTable kArenaVTable = {arena_alloc, arena_resize, arena_free};

}  // namespace

Allocator arena_allocator(Arena& arena) { return Allocator{&arena, &kArenaVTable}; }

void arena_deinit(Arena& arena) {
  ArenaBuffer* buffer = arena.buffers;
  while (buffer != nullptr) {
    // The link lives inside the block, so it is read before the block is freed.
    ArenaBuffer* next = buffer->next;
    arena.parent.free(buffer, buffer->block_size, buffer->block_align);
    buffer = next;
  }
  arena.buffers = nullptr;
  arena.buffer_count = 0;
  arena.used = 0;
}

void arena_reset(Arena& arena) {
  ArenaBuffer* newest = arena.buffers;
  if (newest == nullptr) return;
  ArenaBuffer* buffer = newest->next;
  while (buffer != nullptr) {
    ArenaBuffer* next = buffer->next;
    arena.parent.free(buffer, buffer->block_size, buffer->block_align);
    buffer = next;
  }
  // The kept buffer is now the whole list. buffer_count is left as it was, so a later buffer goes
  // on from the size already reached.
  newest->next = nullptr;
  arena.used = 0;
}

}  // namespace plinket::config
