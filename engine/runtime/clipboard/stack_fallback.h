// Scratch memory for the arrays that live only during one clipboard call
// (converted contents, MIME names, C entries): a bump allocator over a
// buffer on the caller's stack that passes what does not fit to a parent.
#pragma once

#include <array>
#include <cstddef>

#include "engine/base/allocator.h"

namespace plinket::runtime {

inline constexpr size_t kClipboardScratchBytes = 1024;

// Blocks from the buffer are released all at once with the record; blocks
// from the parent are freed one by one as usual.
struct StackFallback {
  alignas(std::max_align_t) std::array<std::byte, kClipboardScratchBytes> buffer;
  size_t used = 0;
  Allocator parent;

  explicit StackFallback(const Allocator& from) : parent(from) {}
  StackFallback(const StackFallback&) = delete;
  StackFallback& operator=(const StackFallback&) = delete;

  // Valid while the record lives.
  Allocator allocator();
};

}  // namespace plinket::runtime
