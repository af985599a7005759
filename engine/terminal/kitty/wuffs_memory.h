// The decoders of pkg/wuffs take their own state from an engine allocator
// through these memory functions.
#pragma once

#include "engine/base/allocator.h"
#include "pkg/wuffs/wuffs.h"

namespace plinket::terminal {

// Valid while `allocator` is.
inline wuffs::Memory wuffs_memory(const Allocator& allocator) {
  return wuffs::Memory{
      .ctx = const_cast<Allocator*>(&allocator),
      .alloc = [](void* ctx, size_t size) { return static_cast<const Allocator*>(ctx)->alloc(size); },
      .free = [](void* ctx, void* ptr, size_t size) { static_cast<const Allocator*>(ctx)->free(ptr, size); },
  };
}

}  // namespace plinket::terminal
