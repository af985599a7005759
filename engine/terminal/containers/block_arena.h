// An arena of blocks whose reset keeps the blocks for the next use, so that
// work redone with the same shape finds its room where it found it before
// (a render state row's capture, the pieces of a kitty clipboard write); and
// lists that live in such an arena.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <type_traits>

#include "engine/base/allocator.h"
#include "engine/base/error.h"

namespace plinket::terminal {

struct BlockArenaBlock {
  BlockArenaBlock* next = nullptr;
  size_t size = 0;  // bytes after the header
  size_t used = 0;
};

// Blocks stay allocated across resets, in order, so a row captured again
// with the same content finds room where it found it before.
struct BlockArena {
  BlockArenaBlock* first = nullptr;
  BlockArenaBlock* current = nullptr;
};

// Null when memory runs out.
void* block_arena_alloc(BlockArena& arena, const Allocator& allocator, size_t bytes, size_t align);
void block_arena_reset(BlockArena& arena);
void block_arena_deinit(BlockArena& arena, const Allocator& allocator);

// An Allocator over a block arena and its parent: allocations come from the
// arena, frees are ignored, and the arena's reset or deinit returns them.
// The allocator points at this record, so it is made where it is used.
struct BlockArenaOwner {
  BlockArena arena;
  Allocator parent;
};
Allocator block_arena_allocator(BlockArenaOwner& owner);

// A list whose memory comes from a block arena: growing copies into a larger
// piece of the arena, and the arena's reset empties it.
template <typename T>
struct ArenaList {
  static_assert(std::is_trivially_copyable_v<T>);
  T* items = nullptr;
  uint32_t count = 0;
  uint32_t capacity = 0;

  std::span<T> span() { return {items, count}; }
  std::span<const T> span() const { return {items, count}; }
};

template <typename T>
Result<void> arena_list_append(ArenaList<T>& list, BlockArena& arena, const Allocator& allocator, const T& value) {
  if (list.count == list.capacity) {
    uint32_t capacity = list.capacity == 0 ? 4 : list.capacity * 2;
    auto* grown = static_cast<T*>(block_arena_alloc(arena, allocator, sizeof(T) * size_t{capacity}, alignof(T)));
    if (grown == nullptr) return fail(Error::OutOfMemory);
    if (list.count > 0) std::memcpy(static_cast<void*>(grown), list.items, sizeof(T) * list.count);
    list.items = grown;
    list.capacity = capacity;
  }
  list.items[list.count++] = value;
  return {};
}

}  // namespace plinket::terminal
