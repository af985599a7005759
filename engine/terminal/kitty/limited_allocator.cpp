/*
 * Passes requests on to the parent allocator after comparing their size with the limit. The
 * vtable's context is the LimitedAllocator itself.
 */
#include "engine/terminal/kitty/limited_allocator.h"

namespace plinket::terminal {
namespace {

LimitedAllocator& self(void* ctx) { return *static_cast<LimitedAllocator*>(ctx); }

void* limited_alloc(void* ctx, size_t size, size_t align) {
  LimitedAllocator& limited = self(ctx);
  if (size > limited.limit) {
    limited.exceeded = true;
    return nullptr;
  }
  return limited.parent.alloc(size, align);
}

// Only the new size is tested; a refused resize leaves the block as it was.
bool limited_resize(void* ctx, void* ptr, size_t old_size, size_t align, size_t new_size) {
  LimitedAllocator& limited = self(ctx);
  if (new_size > limited.limit) {
    limited.exceeded = true;
    return false;
  }
  return limited.parent.resize(ptr, old_size, align, new_size);
}

void limited_free(void* ctx, void* ptr, size_t size, size_t align) { self(ctx).parent.free(ptr, size, align); }

constexpr AllocatorVTable kLimitedVTable = {limited_alloc, limited_resize, limited_free};

}  // namespace

// The result holds `this`, so the record must stay at its address while the allocator is in use.
Allocator LimitedAllocator::allocator() { return Allocator{this, &kLimitedVTable}; }

}  // namespace plinket::terminal
