/*
 * Serves blocks from the record's buffer while they fit and from the parent otherwise. A block's
 * address alone tells where it came from, so resize and free need no bookkeeping.
 */
#include "engine/runtime/clipboard/stack_fallback.h"

#include <cstdint>

namespace plinket::runtime {

namespace {

bool owns(const StackFallback& scratch, const void* ptr) {
  const auto* byte = static_cast<const std::byte*>(ptr);
  return byte >= scratch.buffer.data() && byte < scratch.buffer.data() + scratch.buffer.size();
}

void* fallback_alloc(void* ctx, size_t size, size_t align) {
  auto& scratch = *static_cast<StackFallback*>(ctx);
  // Rounds up to a power-of-two alignment: 5 used bytes and an alignment of 8 give 8.
  const size_t start = (scratch.used + align - 1) & ~(align - 1);
  // `start` is compared first, as the subtraction would wrap if it lay past the end.
  if (start <= scratch.buffer.size() && size <= scratch.buffer.size() - start) {
    scratch.used = start + size;
    return scratch.buffer.data() + start;
  }
  return scratch.parent.alloc(size, align);
}

bool fallback_resize(void* ctx, void* ptr, size_t old_size, size_t align, size_t new_size) {
  auto& scratch = *static_cast<StackFallback*>(ctx);
  // A buffer block may shrink in place but never grow.
  if (owns(scratch, ptr)) return new_size <= old_size;
  return scratch.parent.resize(ptr, old_size, align, new_size);
}

void fallback_free(void* ctx, void* ptr, size_t size, size_t align) {
  auto& scratch = *static_cast<StackFallback*>(ctx);
  if (!owns(scratch, ptr)) scratch.parent.free(ptr, size, align);
}

constexpr AllocatorVTable kStackFallbackVTable = {fallback_alloc, fallback_resize, fallback_free};

}  // namespace

Allocator StackFallback::allocator() { return Allocator{this, &kStackFallbackVTable}; }

}  // namespace plinket::runtime
