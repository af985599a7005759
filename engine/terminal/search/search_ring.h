// The ring buffer behind a sliding window's text and page entries: items
// leave at the front and arrive at the back without moving the rest; only
// growing copies, and it keeps the items in order.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <span>
#include <type_traits>

#include "engine/base/allocator.h"
#include "engine/base/error.h"

namespace plinket::terminal {

// Invariant: the ring holds `length()` items from `read`, wrapping at
// `capacity`; `full` tells a full ring from an empty one when read == write.
template <typename T>
struct SearchRing {
  static_assert(std::is_trivially_copyable_v<T>);
  T* storage = nullptr;
  size_t capacity = 0;
  size_t write = 0;
  size_t read = 0;
  bool full = false;

  size_t length() const {
    if (full) return capacity;
    return write >= read ? write - read : capacity - read + write;
  }
  bool empty() const { return !full && read == write; }
  // Item i counted from the front.
  T& at(size_t i) { return storage[(read + i) % capacity]; }
  const T& at(size_t i) const { return storage[(read + i) % capacity]; }
};

// The items from logical index `from` to the end, as the piece up to the
// end of the storage and the piece that wrapped to its start.
template <typename T>
std::pair<std::span<const T>, std::span<const T>> search_ring_slices(const SearchRing<T>& ring, size_t from) {
  size_t length = ring.length();
  if (from >= length) return {};
  size_t start = (ring.read + from) % ring.capacity;
  size_t count = length - from;
  size_t first = std::min(count, ring.capacity - start);
  return {std::span<const T>(ring.storage + start, first), std::span<const T>(ring.storage, count - first)};
}

// Room for `needed` items in all, growing to twice that; OutOfMemory
// leaves the ring as it was.
template <typename T>
Result<void> search_ring_reserve(SearchRing<T>& ring, const Allocator& allocator, size_t needed) {
  if (needed <= ring.capacity) return {};
  size_t capacity = std::max<size_t>(needed * 2, 16);
  std::span<T> grown = allocator.alloc_array<T>(capacity);
  if (grown.empty()) return fail(Error::OutOfMemory);
  size_t length = ring.length();
  auto [first, second] = search_ring_slices(ring, 0);
  if (!first.empty()) std::memcpy(grown.data(), first.data(), first.size_bytes());
  if (!second.empty()) std::memcpy(grown.data() + first.size(), second.data(), second.size_bytes());
  allocator.free_array(std::span<T>(ring.storage, ring.capacity));
  ring.storage = grown.data();
  ring.capacity = capacity;
  ring.read = 0;
  ring.write = length;
  ring.full = false;
  return {};
}

// Copies the items in at the back; the caller reserved room for them.
template <typename T>
void search_ring_push(SearchRing<T>& ring, std::span<const T> items) {
  if (items.empty()) return;
  size_t first = std::min(items.size(), ring.capacity - ring.write);
  std::memcpy(ring.storage + ring.write, items.data(), first * sizeof(T));
  std::memcpy(ring.storage, items.data() + first, (items.size() - first) * sizeof(T));
  ring.write = (ring.write + items.size()) % ring.capacity;
  ring.full = ring.write == ring.read;
}

template <typename T>
void search_ring_drop_front(SearchRing<T>& ring, size_t count) {
  if (count == 0) return;
  ring.read = (ring.read + count) % ring.capacity;
  ring.full = false;
}

template <typename T>
void search_ring_clear(SearchRing<T>& ring) {
  ring.read = 0;
  ring.write = 0;
  ring.full = false;
}

template <typename T>
void search_ring_free(SearchRing<T>& ring, const Allocator& allocator) {
  allocator.free_array(std::span<T>(ring.storage, ring.capacity));
  ring = SearchRing<T>{};
}

}  // namespace plinket::terminal
