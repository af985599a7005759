// The list steps that the copies and comparisons of the collection kinds
// share: a new list of copied items, and item-by-item equality.
#pragma once

#include "engine/base/allocator.h"
#include "engine/base/error.h"
#include "engine/config/values/list.h"

namespace plinket::config::kind {

// `copy(item)` gives the new item or an error.
template <typename T, typename Copy>
Result<void> list_clone_each(List<T>& to, const List<T>& from, const Allocator& arena, Copy copy) {
  List<T> list;
  if (auto room = list_reserve(list, arena, from.count); !room) return room;
  for (const T& item : from.span()) {
    Result<T> copied = copy(item);
    if (!copied) return fail(copied.error());
    list[list.count++] = *copied;
  }
  to = list;
  return {};
}

// Items without texts or pointers of their own.
template <typename T>
Result<void> list_clone_values(List<T>& to, const List<T>& from, const Allocator& arena) {
  return list_clone_each(to, from, arena, [](const T& item) -> Result<T> { return item; });
}

template <typename T, typename Equal>
bool list_equal_each(const List<T>& a, const List<T>& b, Equal equal) {
  if (a.count != b.count) return false;
  for (size_t i = 0; i < a.count; ++i) {
    if (!equal(a[i], b[i])) return false;
  }
  return true;
}

template <typename T>
bool list_equal_values(const List<T>& a, const List<T>& b) {
  return list_equal_each(a, b, [](const T& x, const T& y) { return x == y; });
}

}  // namespace plinket::config::kind
