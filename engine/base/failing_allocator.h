// An allocator for tests: passes requests to a parent until a chosen
// allocation, which fails (and, when `fail_all_after` is set, so does every
// later one). Counts allocations and live bytes so leaks show.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/base/allocator.h"

namespace plinket {

struct FailingAllocator {
  Allocator parent = c_allocator();
  size_t fail_index = SIZE_MAX;  // the n-th allocation (0-based) that fails
  bool fail_all_after = true;
  size_t allocations = 0;
  size_t frees = 0;
  size_t live_bytes = 0;

  Allocator allocator();
};

}  // namespace plinket
