/*
 * Stands between a caller and a parent allocator, measuring requests and refusing chosen ones. The
 * functions in the table get the same FailingAllocator back through ctx, and its count of
 * allocation attempts decides which request fails.
 */
#include "engine/base/failing_allocator.h"

#include <algorithm>

namespace plinket {

namespace {

// With fail_index 2 the third attempt fails; the fourth gets through unless fail_all_after is set.
bool should_fail(FailingAllocator& self) {
  size_t index = self.allocations;
  if (index == self.fail_index) return true;
  return self.fail_all_after && index > self.fail_index;
}

void* failing_alloc(void* ctx, size_t size, size_t align) {
  auto& self = *static_cast<FailingAllocator*>(ctx);
  self.largest_request = std::max(self.largest_request, size);
  if (should_fail(self) || size > self.refuse_above) {
    // A refused attempt counts too, so a retry meets the next index.
    ++self.allocations;
    return nullptr;
  }
  ++self.allocations;
  void* memory = self.parent.alloc(size, align);
  if (memory != nullptr) self.live_bytes += size;
  return memory;
}

bool failing_resize(void* ctx, void* ptr, size_t old_size, size_t align, size_t new_size) {
  auto& self = *static_cast<FailingAllocator*>(ctx);
  self.largest_request = std::max(self.largest_request, new_size);
  // Only growth is refused here, and a resize does not advance the count.
  if (new_size > old_size && (should_fail(self) || new_size > self.refuse_above)) return false;
  if (!self.parent.resize(ptr, old_size, align, new_size)) return false;
  self.live_bytes = self.live_bytes - old_size + new_size;
  return true;
}

void failing_free(void* ctx, void* ptr, size_t size, size_t align) {
  auto& self = *static_cast<FailingAllocator*>(ctx);
  ++self.frees;
  self.live_bytes -= size;
  self.parent.free(ptr, size, align);
}

constexpr AllocatorVTable kFailingVTable = {failing_alloc, failing_resize, failing_free};

}  // namespace

// The handle points at this object, which must outlive it and stay in place.
Allocator FailingAllocator::allocator() { return Allocator{this, &kFailingVTable}; }

}  // namespace plinket
