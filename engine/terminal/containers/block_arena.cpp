/*
 * Hands out memory by moving a fill mark through a chain of blocks, with no free for a single
 * allocation. block_arena_alloc tries the blocks from the current one onward and appends a larger
 * one when none has room. Reset empties the blocks but keeps them for reuse, while deinit returns
 * them to the allocator, which must be the one they came from. The Allocator wrapper points at its
 * owner, so the owner must outlive it.
 */
#include "engine/terminal/containers/block_arena.h"

#include <algorithm>

namespace plinket::terminal {

namespace {

constexpr size_t kMinimumBlock = 512;
constexpr size_t kHeaderBytes =
    (sizeof(BlockArenaBlock) + alignof(std::max_align_t) - 1) / alignof(std::max_align_t) * alignof(std::max_align_t);

uint8_t* block_data(BlockArenaBlock* block) { return reinterpret_cast<uint8_t*>(block) + kHeaderBytes; }

// The offset in the block where `bytes` aligned to `align` would start, or
// SIZE_MAX when they do not fit.
size_t fit(BlockArenaBlock* block, size_t bytes, size_t align) {
  auto base = reinterpret_cast<uintptr_t>(block_data(block));
  // Aligns the address, not the offset, so alignments above the block's own also hold; `align`
  // must be a power of two.
  size_t start = ((base + block->used + align - 1) & ~(uintptr_t{align} - 1)) - base;
  return start <= block->size && bytes <= block->size - start ? start : SIZE_MAX;
}

void* owner_alloc(void* ctx, size_t size, size_t align) {
  auto* owner = static_cast<BlockArenaOwner*>(ctx);
  return block_arena_alloc(owner->arena, owner->parent, size, align);
}

// Shrinking succeeds in place without giving back room; growth is refused.
bool owner_resize(void*, void*, size_t old_size, size_t, size_t new_size) { return new_size <= old_size; }

void owner_free(void*, void*, size_t, size_t) {}

constexpr AllocatorVTable kOwnerVTable{owner_alloc, owner_resize, owner_free};

}  // namespace

Allocator block_arena_allocator(BlockArenaOwner& owner) { return Allocator{&owner, &kOwnerVTable}; }

void* block_arena_alloc(BlockArena& arena, const Allocator& allocator, size_t bytes, size_t align) {
  // Keeps two zero-byte requests from sharing an address.
  if (bytes == 0) bytes = 1;
  for (BlockArenaBlock* block = arena.current != nullptr ? arena.current : arena.first; block != nullptr;
       block = block->next) {
    size_t start = fit(block, bytes, align);
    if (start == SIZE_MAX) continue;
    arena.current = block;
    block->used = start + bytes;
    return block_data(block) + start;
  }
  if (bytes > SIZE_MAX / 4) return nullptr;
  size_t last = 0;
  BlockArenaBlock* tail = arena.first;
  for (; tail != nullptr && tail->next != nullptr; tail = tail->next) {
  }
  if (tail != nullptr) last = tail->size;
  // The extra `align` bytes cover the largest alignment gap, so the fit below succeeds. A first
  // request of 100 bytes gets a block of 512, and the next block has at least 1024.
  size_t size = std::max({kMinimumBlock, bytes + align, last * 2});
  void* memory = allocator.alloc(kHeaderBytes + size, alignof(std::max_align_t));
  if (memory == nullptr) return nullptr;
  auto* block = new (memory) BlockArenaBlock{.size = size};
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

void block_arena_reset(BlockArena& arena) {
  for (BlockArenaBlock* block = arena.first; block != nullptr; block = block->next) block->used = 0;
  arena.current = arena.first;
}

void block_arena_deinit(BlockArena& arena, const Allocator& allocator) {
  for (BlockArenaBlock* block = arena.first; block != nullptr;) {
    // Read before the block that holds it is freed.
    BlockArenaBlock* next = block->next;
    allocator.free(block, kHeaderBytes + block->size, alignof(std::max_align_t));
    block = next;
  }
  arena = BlockArena{};
}

}  // namespace plinket::terminal
