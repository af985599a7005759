// An allocator that refuses any single request above a byte limit, so that
// decompressing untrusted image data cannot allocate without bound. The
// `exceeded` flag tells a too-large input from a real lack of memory.
#pragma once

#include <cstddef>

#include "engine/base/allocator.h"

namespace plinket::terminal {

// Allocations and resizes to more than `limit` bytes fail and set
// `exceeded`; everything else, and every free, goes to `parent`. The limit
// applies per request, not to the total.
struct LimitedAllocator {
  Allocator parent;
  size_t limit = 0;
  bool exceeded = false;

  // Valid while this record is.
  Allocator allocator();
};

}  // namespace plinket::terminal
