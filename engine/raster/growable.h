// Room in the rasterizer's growable arrays (path nodes, polygon edges, event
// rows): a full array grows to the length it needs plus half of that plus
// 2, saturating, and a failed allocation leaves it as it was.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/base/allocator.h"

namespace plinket::raster {

template <typename T>
struct Growable {
  T* data = nullptr;
  size_t length = 0;
  size_t capacity = 0;

  // Room for `extra` more elements.
  bool reserve(Allocator allocator, size_t extra) {
    if (extra > SIZE_MAX - length) return false;
    const size_t required = length + extra;
    if (required <= capacity) return true;
    size_t grown = required + required / 2;
    grown = grown < required || grown > SIZE_MAX - 2 ? SIZE_MAX : grown + 2;
    if (grown > SIZE_MAX / sizeof(T)) grown = SIZE_MAX / sizeof(T);
    if (grown < required) return false;
    void* memory = allocator.realloc(data, capacity * sizeof(T), alignof(T), grown * sizeof(T));
    if (memory == nullptr) return false;
    data = static_cast<T*>(memory);
    capacity = grown;
    return true;
  }

  bool append(Allocator allocator, const T& value) {
    if (!reserve(allocator, 1)) return false;
    data[length++] = value;
    return true;
  }

  void free(Allocator allocator) {
    allocator.free(data, capacity * sizeof(T), alignof(T));
    data = nullptr;
    length = 0;
    capacity = 0;
  }

  T* begin() const { return data; }
  T* end() const { return data + length; }
  T& back() const { return data[length - 1]; }
};

}  // namespace plinket::raster
