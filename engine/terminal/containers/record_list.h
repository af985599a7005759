// The memory the render state keeps between frames: lists of plain records
// with their own memory (grown explicitly, so a steady frame allocates
// nothing), and a per-row arena whose reset keeps its blocks for the next
// capture of that row, with lists that live in it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <type_traits>

#include "engine/base/allocator.h"
#include "engine/base/error.h"

namespace plinket::terminal {

// Invariant: count <= capacity; items is null exactly when capacity is 0.
template <typename T>
struct RenderList {
  static_assert(std::is_trivially_copyable_v<T>);
  T* items = nullptr;
  uint32_t count = 0;
  uint32_t capacity = 0;

  std::span<T> span() { return {items, count}; }
  std::span<const T> span() const { return {items, count}; }
};

// Room for at least `capacity` entries; OutOfMemory leaves the list as it was.
template <typename T>
Result<void> render_list_reserve_exact(RenderList<T>& list, const Allocator& allocator, uint32_t capacity) {
  if (capacity <= list.capacity) return {};
  void* grown = list.items == nullptr ? allocator.alloc(sizeof(T) * size_t{capacity}, alignof(T))
                                      : allocator.realloc(list.items, sizeof(T) * size_t{list.capacity}, alignof(T),
                                                          sizeof(T) * size_t{capacity});
  if (grown == nullptr) return fail(Error::OutOfMemory);
  list.items = static_cast<T*>(grown);
  list.capacity = capacity;
  return {};
}

// Room for `needed` entries, growing to needed + needed/2 + `extra` when short.
template <typename T>
Result<void> render_list_reserve(RenderList<T>& list, const Allocator& allocator, uint64_t needed, uint32_t extra = 4) {
  if (needed <= list.capacity) return {};
  uint64_t grown = needed + needed / 2 + extra;
  if (grown > UINT32_MAX) return fail(Error::OutOfMemory);
  return render_list_reserve_exact(list, allocator, static_cast<uint32_t>(grown));
}

template <typename T>
Result<void> render_list_append(RenderList<T>& list, const Allocator& allocator, const T& value) {
  if (Result<void> room = render_list_reserve(list, allocator, uint64_t{list.count} + 1); !room) return room;
  list.items[list.count++] = value;
  return {};
}

template <typename T>
void render_list_free(RenderList<T>& list, const Allocator& allocator) {
  allocator.free(list.items, sizeof(T) * size_t{list.capacity}, alignof(T));
  list = RenderList<T>{};
}

struct RowArenaBlock {
  RowArenaBlock* next = nullptr;
  size_t size = 0;  // bytes after the header
  size_t used = 0;
};

// Blocks stay allocated across resets, in order, so a row captured again
// with the same content finds room where it found it before.
struct RowArena {
  RowArenaBlock* first = nullptr;
  RowArenaBlock* current = nullptr;
};

// Null when memory runs out.
void* row_arena_alloc(RowArena& arena, const Allocator& allocator, size_t bytes, size_t align);
void row_arena_reset(RowArena& arena);
void row_arena_deinit(RowArena& arena, const Allocator& allocator);

// A list whose memory comes from a row arena: growing copies into a larger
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
Result<void> arena_list_append(ArenaList<T>& list, RowArena& arena, const Allocator& allocator, const T& value) {
  if (list.count == list.capacity) {
    uint32_t capacity = list.capacity == 0 ? 4 : list.capacity * 2;
    auto* grown = static_cast<T*>(row_arena_alloc(arena, allocator, sizeof(T) * size_t{capacity}, alignof(T)));
    if (grown == nullptr) return fail(Error::OutOfMemory);
    if (list.count > 0) std::memcpy(static_cast<void*>(grown), list.items, sizeof(T) * list.count);
    list.items = grown;
    list.capacity = capacity;
  }
  list.items[list.count++] = value;
  return {};
}

}  // namespace plinket::terminal
