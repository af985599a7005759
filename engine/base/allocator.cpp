/*
 * Serves the engine's allocator interface from the C heap, and supplies the zeroing and moving
 * that work over any vtable. Calls go through the vtable first, and the general path of alloc,
 * then fill or copy, runs only when the vtable offers nothing better.
 */
#include "engine/base/allocator.h"

#include <cstdlib>
#include <cstring>

namespace plinket {

namespace {

void* heap_alloc(void*, size_t size, size_t align) {
  // malloc(0) may return null, which callers would take for running out of memory, so an empty
  // request asks for one byte.
  if (align <= alignof(std::max_align_t)) return std::malloc(size == 0 ? 1 : size);
  // The size is rounded up to a multiple of the alignment for aligned_alloc: 100 bytes at 64
  // become 163 / 64 * 64 = 128.
  size_t rounded = (size + align - 1) / align * align;
  return std::aligned_alloc(align, rounded == 0 ? align : rounded);
}

// calloc clears only what it hands out again, not pages fresh from the
// system.
void* heap_alloc_zeroed(void* context, size_t size, size_t align) {
  if (align <= alignof(std::max_align_t)) return std::calloc(size == 0 ? 1 : size, 1);
  void* block = heap_alloc(context, size, align);
  if (block != nullptr) std::memset(block, 0, size);
  return block;
}

bool heap_resize(void*, void*, size_t old_size, size_t, size_t new_size) {
  // malloc cannot promise in-place growth; shrinking keeps the block.
  return new_size <= old_size;
}

void heap_free(void*, void* ptr, size_t, size_t) { std::free(ptr); }

constexpr AllocatorVTable kHeapVTable = {heap_alloc, heap_resize, heap_free, heap_alloc_zeroed};

}  // namespace

Allocator c_allocator() { return Allocator{nullptr, &kHeapVTable}; }

void* Allocator::alloc_zeroed(size_t size, size_t align) const {
  if (vtable->alloc_zeroed != nullptr) return vtable->alloc_zeroed(ctx, size, align);
  void* block = alloc(size, align);
  if (block != nullptr) std::memset(block, 0, size);
  return block;
}

void* Allocator::realloc(void* ptr, size_t old_size, size_t align, size_t new_size) const {
  if (ptr == nullptr) return alloc(new_size, align);
  if (resize(ptr, old_size, align, new_size)) return ptr;
  void* moved = alloc(new_size, align);
  if (moved == nullptr) return nullptr;
  // Only the bytes both sizes share are copied, and the old block is freed after that.
  std::memcpy(moved, ptr, old_size < new_size ? old_size : new_size);
  free(ptr, old_size, align);
  return moved;
}

}  // namespace plinket
