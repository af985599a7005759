// Fixed chunk storage inside a page block: a bitmap of W words followed by
// W × 64 chunks, one bit per chunk (1 = in use). Graphemes use 16-byte
// chunks, hyperlink strings 32-byte chunks. The storage never grows: a
// request it cannot serve fails and the caller grows the page.
#pragma once

#include <cstdint>
#include <optional>

#include "engine/base/error.h"

namespace plinket::terminal {

inline constexpr uint32_t kGraphemeChunkBytes = 16;
inline constexpr uint32_t kStringChunkBytes = 32;

// Offsets are absolute in the block; no word before `hint` has a free bit.
struct BitmapAllocator {
  uint64_t word_count = 0;
  uint64_t hint = 0;
  uint32_t bitmap_offset = 0;
  uint32_t chunks_offset = 0;
};

// Region bytes for a number of chunks: the bitmap plus whole words of chunks.
inline uint64_t bitmap_allocator_words(uint64_t chunks) { return (chunks + 63) / 64; }
inline uint64_t bitmap_allocator_region_bytes(uint64_t words, uint32_t chunk_bytes) {
  return words * (8 + 64 * static_cast<uint64_t>(chunk_bytes));
}

struct ChunkRun {
  uint64_t word = 0;
  uint32_t bit = 0;
};

// Where a run of n ≥ 1 free chunks would go; changes nothing.
std::optional<ChunkRun> bitmap_allocator_find(const BitmapAllocator& allocator, const uint8_t* block,
                                              uint64_t n);

// Takes n ≥ 1 chunks and returns the byte offset of the first; OutOfMemory
// (and nothing changed) when no run fits.
Result<uint32_t> bitmap_allocator_alloc(BitmapAllocator& allocator, uint8_t* block,
                                        uint32_t chunk_bytes, uint64_t n);

// Gives back the chunks that hold `length` bytes at `offset`.
void bitmap_allocator_free(BitmapAllocator& allocator, uint8_t* block, uint32_t chunk_bytes,
                           uint32_t offset, uint64_t length);

uint64_t bitmap_allocator_chunks_in_use(const BitmapAllocator& allocator, const uint8_t* block);

}  // namespace plinket::terminal
