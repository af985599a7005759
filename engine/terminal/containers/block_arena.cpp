#include "engine/terminal/containers/record_list.h"

#include <algorithm>

namespace plinket::terminal {

namespace {

constexpr size_t kMinimumBlock = 512;
constexpr size_t kHeaderBytes =
    (sizeof(RowArenaBlock) + alignof(std::max_align_t) - 1) / alignof(std::max_align_t) * alignof(std::max_align_t);

uint8_t* block_data(RowArenaBlock* block) { return reinterpret_cast<uint8_t*>(block) + kHeaderBytes; }

// The offset in the block where `bytes` aligned to `align` would start, or
// SIZE_MAX when they do not fit.
size_t fit(RowArenaBlock* block, size_t bytes, size_t align) {
  auto base = reinterpret_cast<uintptr_t>(block_data(block));
  size_t start = ((base + block->used + align - 1) & ~(uintptr_t{align} - 1)) - base;
  return start <= block->size && bytes <= block->size - start ? start : SIZE_MAX;
}

}  // namespace

void* row_arena_alloc(RowArena& arena, const Allocator& allocator, size_t bytes, size_t align) {
  if (bytes == 0) bytes = 1;
  for (RowArenaBlock* block = arena.current != nullptr ? arena.current : arena.first; block != nullptr;
       block = block->next) {
    size_t start = fit(block, bytes, align);
    if (start == SIZE_MAX) continue;
    arena.current = block;
    block->used = start + bytes;
    return block_data(block) + start;
  }
  if (bytes > SIZE_MAX / 4) return nullptr;
  size_t last = 0;
  RowArenaBlock* tail = arena.first;
  for (; tail != nullptr && tail->next != nullptr; tail = tail->next) {
  }
  if (tail != nullptr) last = tail->size;
  size_t size = std::max({kMinimumBlock, bytes + align, last * 2});
  void* memory = allocator.alloc(kHeaderBytes + size, alignof(std::max_align_t));
  if (memory == nullptr) return nullptr;
  auto* block = new (memory) RowArenaBlock{.size = size};
  if (tail == nullptr) {
    arena.first = block;
  } else {
    tail->next = block;
  }
  size_t start = fit(block, bytes, align);
  arena.current = block;
  block->used = start + bytes;
  return block_data(block) + start;
}

void row_arena_reset(RowArena& arena) {
  for (RowArenaBlock* block = arena.first; block != nullptr; block = block->next) block->used = 0;
  arena.current = arena.first;
}

void row_arena_deinit(RowArena& arena, const Allocator& allocator) {
  for (RowArenaBlock* block = arena.first; block != nullptr;) {
    RowArenaBlock* next = block->next;
    allocator.free(block, kHeaderBytes + block->size, alignof(std::max_align_t));
    block = next;
  }
  arena = RowArena{};
}

}  // namespace plinket::terminal
