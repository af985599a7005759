// zlib and libpng free a block without its size, the caller's memory
// functions need it: each block carries its size in a header before it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "pkg/wuffs/wuffs.h"

namespace wuffs::detail {

inline constexpr size_t kSizeHeader = 16;  // keeps the block max-aligned

inline void* sized_alloc(const Memory& memory, size_t size) {
  if (size > SIZE_MAX - kSizeHeader) return nullptr;
  auto* block = static_cast<uint8_t*>(memory.alloc(memory.ctx, size + kSizeHeader));
  if (block == nullptr) return nullptr;
  std::memcpy(block, &size, sizeof size);
  return block + kSizeHeader;
}

inline void sized_free(const Memory& memory, void* ptr) {
  if (ptr == nullptr) return;
  uint8_t* block = static_cast<uint8_t*>(ptr) - kSizeHeader;
  size_t size = 0;
  std::memcpy(&size, block, sizeof size);
  memory.free(memory.ctx, block, size + kSizeHeader);
}

}  // namespace wuffs::detail
