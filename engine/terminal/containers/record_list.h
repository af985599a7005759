// A list of plain records with its own memory from an allocator passed on
// every call, grown explicitly, so that a list reused from frame to frame (the
// render state's) allocates nothing once it is large enough.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <type_traits>

#include "engine/base/allocator.h"
#include "engine/base/error.h"

namespace plinket::terminal {

// Invariant: count <= capacity; items is null exactly when capacity is 0.
template <typename T>
struct RecordList {
  static_assert(std::is_trivially_copyable_v<T>);
  T* items = nullptr;
  uint32_t count = 0;
  uint32_t capacity = 0;

  std::span<T> span() { return {items, count}; }
  std::span<const T> span() const { return {items, count}; }
};

// Room for at least `capacity` entries; OutOfMemory leaves the list as it was.
template <typename T>
Result<void> record_list_reserve_exact(RecordList<T>& list, const Allocator& allocator, uint32_t capacity) {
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
Result<void> record_list_reserve(RecordList<T>& list, const Allocator& allocator, uint64_t needed, uint32_t extra = 4) {
  if (needed <= list.capacity) return {};
  uint64_t grown = needed + needed / 2 + extra;
  if (grown > UINT32_MAX) return fail(Error::OutOfMemory);
  return record_list_reserve_exact(list, allocator, static_cast<uint32_t>(grown));
}

template <typename T>
Result<void> record_list_append(RecordList<T>& list, const Allocator& allocator, const T& value) {
  if (Result<void> room = record_list_reserve(list, allocator, uint64_t{list.count} + 1); !room) return room;
  list.items[list.count++] = value;
  return {};
}

template <typename T>
void record_list_free(RecordList<T>& list, const Allocator& allocator) {
  allocator.free(list.items, sizeof(T) * size_t{list.capacity}, alignof(T));
  list = RecordList<T>{};
}

}  // namespace plinket::terminal
