// The growable list that configuration values keep in their arena. Growing
// may move the items; the old block stays in the arena.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <type_traits>

#include "engine/base/allocator.h"
#include "engine/base/error.h"

namespace plinket::config {

// Invariant: count <= capacity; items is null exactly when capacity is 0.
template <typename T>
struct List {
  static_assert(std::is_trivially_copyable_v<T>);
  T* items = nullptr;
  size_t count = 0;
  size_t capacity = 0;

  std::span<T> span() { return {items, count}; }
  std::span<const T> span() const { return {items, count}; }
  T& operator[](size_t index) { return items[index]; }
  const T& operator[](size_t index) const { return items[index]; }
};

// Room for `needed` items, growing by about half plus a few when short.
// OutOfMemory leaves the list as it was.
template <typename T>
Result<void> list_reserve(List<T>& list, const Allocator& allocator, size_t needed) {
  if (needed <= list.capacity) return {};
  size_t grown = needed + needed / 2 + 8;
  if (grown > SIZE_MAX / sizeof(T)) return fail(Error::OutOfMemory);
  void* memory = allocator.realloc(list.items, sizeof(T) * list.capacity, alignof(T), sizeof(T) * grown);
  if (memory == nullptr) return fail(Error::OutOfMemory);
  list.items = static_cast<T*>(memory);
  list.capacity = grown;
  return {};
}

template <typename T>
Result<void> list_append(List<T>& list, const Allocator& allocator, const T& value) {
  if (auto room = list_reserve(list, allocator, list.count + 1); !room) return room;
  list.items[list.count++] = value;
  return {};
}

// Keeps the memory for the next values.
template <typename T>
void list_clear(List<T>& list) {
  list.count = 0;
}

// Removes one item, keeping the order of the others.
template <typename T>
void list_remove(List<T>& list, size_t index) {
  for (size_t i = index + 1; i < list.count; ++i) list.items[i - 1] = list.items[i];
  list.count -= 1;
}

}  // namespace plinket::config
