// A growable list of plain values on an explicit allocator: the widget
// runtime's timers, commands, hovered widgets and paths. Growth fails with
// OutOfMemory and keeps what is there; clearing keeps the memory.
#pragma once

#include <cstddef>
#include <cstring>
#include <span>
#include <type_traits>

#include "engine/base/allocator.h"
#include "engine/base/error.h"

namespace plinket::tui {

// Invariant: size <= items.size(); the items are the allocator's.
template <typename T>
struct TuiList {
  static_assert(std::is_trivially_copyable_v<T>);
  std::span<T> items;
  size_t size = 0;

  std::span<T> view() const { return items.first(size); }
  T& back() { return items[size - 1]; }
};

template <typename T>
Result<void> tui_list_append(TuiList<T>& list, const Allocator& allocator, const T& item) {
  if (list.size == list.items.size()) {
    const size_t grown_size = list.items.empty() ? 8 : list.items.size() * 2;
    std::span<T> grown = allocator.alloc_array<T>(grown_size);
    if (grown.empty()) return fail(Error::OutOfMemory);
    if (list.size > 0) std::memcpy(static_cast<void*>(grown.data()), list.items.data(), list.size * sizeof(T));
    allocator.free_array(list.items);
    list.items = grown;
  }
  list.items[list.size++] = item;
  return {};
}

template <typename T>
void tui_list_free(TuiList<T>& list, const Allocator& allocator) {
  allocator.free_array(list.items);
  list.items = {};
  list.size = 0;
}

}  // namespace plinket::tui
