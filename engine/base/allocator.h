// The explicit allocator the engine passes around. An allocation that fails
// returns null, so every out-of-memory path can be driven by a test with a
// failing allocator instead of being hidden behind an exception.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <span>
#include <utility>

namespace plinket {

struct AllocatorVTable {
  void* (*alloc)(void* ctx, size_t size, size_t align);
  // Grows or shrinks in place; false when the block cannot change size there.
  bool (*resize)(void* ctx, void* ptr, size_t old_size, size_t align, size_t new_size);
  void (*free)(void* ctx, void* ptr, size_t size, size_t align);
  // A zero-filled block, where the allocator has a cheaper way than a fill
  // (none: alloc, then a fill). The C heap's leaves the pages it takes from
  // the system untouched, and they hold no memory until they are written.
  void* (*alloc_zeroed)(void* ctx, size_t size, size_t align) = nullptr;
};

struct Allocator {
  void* ctx = nullptr;
  const AllocatorVTable* vtable = nullptr;

  void* alloc(size_t size, size_t align = alignof(std::max_align_t)) const {
    return vtable->alloc(ctx, size, align);
  }
  bool resize(void* ptr, size_t old_size, size_t align, size_t new_size) const {
    return vtable->resize(ctx, ptr, old_size, align, new_size);
  }
  void free(void* ptr, size_t size, size_t align = alignof(std::max_align_t)) const {
    if (ptr != nullptr) vtable->free(ctx, ptr, size, align);
  }

  void* alloc_zeroed(size_t size, size_t align = alignof(std::max_align_t)) const;

  // Moves a block to a new size: in place when possible, else by copy.
  // Null (and the old block untouched) when memory runs out.
  void* realloc(void* ptr, size_t old_size, size_t align, size_t new_size) const;

  template <typename T, typename... Args>
  T* create(Args&&... args) const {
    void* memory = alloc(sizeof(T), alignof(T));
    if (memory == nullptr) return nullptr;
    return new (memory) T(std::forward<Args>(args)...);
  }

  template <typename T>
  void destroy(T* object) const {
    if (object == nullptr) return;
    object->~T();
    free(object, sizeof(T), alignof(T));
  }

  // Uninitialised storage for n trivially constructible elements.
  template <typename T>
  std::span<T> alloc_array(size_t n) const {
    if (n == 0) return {};
    if (n > SIZE_MAX / sizeof(T)) return {};
    auto* memory = static_cast<T*>(alloc(n * sizeof(T), alignof(T)));
    if (memory == nullptr) return {};
    return {memory, n};
  }

  // Zero-filled storage for n trivially constructible elements.
  template <typename T>
  std::span<T> alloc_zeroed_array(size_t n) const {
    if (n == 0) return {};
    if (n > SIZE_MAX / sizeof(T)) return {};
    auto* memory = static_cast<T*>(alloc_zeroed(n * sizeof(T), alignof(T)));
    if (memory == nullptr) return {};
    return {memory, n};
  }

  template <typename T>
  void free_array(std::span<T> array) const {
    if (!array.empty()) free(array.data(), array.size_bytes(), alignof(T));
  }
};

// The C heap.
Allocator c_allocator();

}  // namespace plinket
