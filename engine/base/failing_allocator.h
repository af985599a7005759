// An allocator for tests: passes requests to a parent until a chosen
// allocation, which fails (and, when `fail_all_after` is set, so does every
// later one). Counts allocations and live bytes so leaks show, and can
// refuse requests over a size.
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
  // Requests above this size fail without reaching the parent; the largest
  // size asked for, granted or not, is kept.
  size_t refuse_above = SIZE_MAX;
  size_t largest_request = 0;

  Allocator allocator();
};

}  // namespace plinket
