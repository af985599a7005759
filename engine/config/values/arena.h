// The arena that owns every value of a configuration record: an allocator
// over a parent that never frees a block on its own and returns all the
// buffers it took from the parent at once. Replaced values simply stay in
// it until the record is released.
#pragma once

#include <cstddef>

#include "engine/base/allocator.h"

namespace plinket::config {

struct ArenaBuffer;

// Invariant: `buffers` lists every buffer taken from `parent`, newest first;
// `used` counts the bytes handed out from the newest. The allocator of an
// arena points at it, so the arena stays in place while that is in use.
struct Arena {
  Allocator parent = c_allocator();
  // Bytes of the first buffer; later buffers double, up to 256 times this.
  // Zero gives every allocation a buffer of its own (tests use it so that
  // each allocation reaches the parent).
  size_t buffer_size = 4096;
  ArenaBuffer* buffers = nullptr;
  size_t buffer_count = 0;
  size_t used = 0;
};

Allocator arena_allocator(Arena& arena);

// Returns every buffer to the parent; the arena is empty and usable again.
void arena_deinit(Arena& arena);
// Forgets every allocation but keeps the newest (largest) buffer, so that an
// arena reused for the same work soon allocates nothing new.
void arena_reset(Arena& arena);

}  // namespace plinket::config
