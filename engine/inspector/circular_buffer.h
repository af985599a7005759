// The fixed-capacity ring the inspector keeps its recorded events in. It
// never frees what an element owns: the owner releases an element before
// deleting or overwriting it. Growing keeps the order, oldest first.
#pragma once

#include <algorithm>
#include <cstdint>
#include <type_traits>

#include "engine/base/allocator.h"
#include "engine/base/error.h"

namespace plinket::inspector {

// Invariant: head and tail are below capacity (both 0 while it is 0); the
// elements are tail, tail + 1 ... (mod capacity), count of them.
template <class T>
struct CircularBuffer {
  static_assert(std::is_trivially_copyable_v<T>);
  T* storage = nullptr;
  uint32_t capacity = 0;
  uint32_t head = 0;  // the next write
  uint32_t tail = 0;  // the oldest element
  bool full = false;
};

template <class T>
uint32_t circular_buffer_count(const CircularBuffer<T>& buffer) {
  if (buffer.full) return buffer.capacity;
  if (buffer.capacity == 0) return 0;
  return (buffer.head + buffer.capacity - buffer.tail) % buffer.capacity;
}

// The i-th element, oldest first.
template <class T>
T& circular_buffer_at(const CircularBuffer<T>& buffer, uint32_t i) {
  return buffer.storage[(buffer.tail + i) % buffer.capacity];
}

// Fails with OutOfMemory when full.
template <class T>
Result<void> circular_buffer_append(CircularBuffer<T>& buffer, const T& element) {
  if (buffer.full || buffer.capacity == 0) return fail(Error::OutOfMemory);
  buffer.storage[buffer.head] = element;
  buffer.head = (buffer.head + 1) % buffer.capacity;
  buffer.full = buffer.head == buffer.tail;
  return {};
}

// Only for a full buffer.
template <class T>
void circular_buffer_delete_oldest(CircularBuffer<T>& buffer) {
  buffer.tail = (buffer.tail + 1) % buffer.capacity;
  buffer.full = false;
}

// After the owner has released every element.
template <class T>
void circular_buffer_empty(CircularBuffer<T>& buffer) {
  buffer.head = 0;
  buffer.tail = 0;
  buffer.full = false;
}

// Rotates the oldest element to slot 0, then moves the storage to the new
// capacity. OutOfMemory keeps the elements (rotated) and the capacity.
template <class T>
Result<void> circular_buffer_resize(CircularBuffer<T>& buffer, const Allocator& allocator, uint32_t capacity) {
  const uint32_t count = circular_buffer_count(buffer);
  if (buffer.capacity > 0) {
    std::rotate(buffer.storage, buffer.storage + buffer.tail, buffer.storage + buffer.capacity);
    buffer.tail = 0;
    buffer.head = count % buffer.capacity;
  }
  void* storage = buffer.storage == nullptr
                      ? allocator.alloc(size_t(capacity) * sizeof(T), alignof(T))
                      : allocator.realloc(buffer.storage, size_t(buffer.capacity) * sizeof(T), alignof(T),
                                          size_t(capacity) * sizeof(T));
  if (storage == nullptr) return fail(Error::OutOfMemory);
  buffer.storage = static_cast<T*>(storage);
  buffer.capacity = capacity;
  buffer.head = count >= capacity ? 0 : count;
  buffer.tail = 0;
  buffer.full = capacity <= count;
  return {};
}

template <class T>
void circular_buffer_deinit(CircularBuffer<T>& buffer, const Allocator& allocator) {
  allocator.free(buffer.storage, size_t(buffer.capacity) * sizeof(T), alignof(T));
  buffer = CircularBuffer<T>{};
}

// Walks count elements from the oldest (forwards) or the newest
// (backwards); it holds a copy of the indices taken when it was made.
template <class T>
struct CircularBufferIterator {
  T* storage = nullptr;
  uint32_t capacity = 0;
  uint32_t tail = 0;
  uint32_t count = 0;
  uint32_t position = 0;
  bool forwards = true;

  // The next element, or null at the end.
  T* next() {
    if (position >= count) return nullptr;
    const uint32_t i = forwards ? position : count - 1 - position;
    ++position;
    return &storage[(tail + i) % capacity];
  }
};

template <class T>
CircularBufferIterator<T> circular_buffer_iterate(const CircularBuffer<T>& buffer, bool forwards) {
  return {buffer.storage, buffer.capacity, buffer.tail, circular_buffer_count(buffer), 0, forwards};
}

}  // namespace plinket::inspector
