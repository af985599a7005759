/*
 * Finds, takes and returns runs of chunks by editing a bitmap that sits in the caller's block.
 * Allocation asks bitmap_allocator_find for the first run that fits, sets its bits and turns the
 * chunk index into a byte offset; freeing works back from offset and length to the bits. Runs of
 * up to 64 chunks stay inside one word, while longer ones start in a word's free top bits and go
 * on through the next words. Allocating and freeing both maintain the hint, where searches start.
 */
#include "engine/terminal/containers/bitmap_allocator.h"

#include <bit>

namespace plinket::terminal {

namespace {

constexpr uint64_t kFull = ~uint64_t{0};

const uint64_t* words_of(const BitmapAllocator& allocator, const uint8_t* block) {
  return reinterpret_cast<const uint64_t*>(block + allocator.bitmap_offset);
}

uint64_t* words_of(const BitmapAllocator& allocator, uint8_t* block) {
  return reinterpret_cast<uint64_t*>(block + allocator.bitmap_offset);
}

// A shift by 64 would be undefined, hence the separate case for a full word.
uint64_t low_ones(uint64_t n) { return n >= 64 ? kFull : (uint64_t{1} << n) - 1; }

// Bit p is set when bits p .. p + n - 1 of `free_bits` are all set.
uint64_t run_starts(uint64_t free_bits, uint64_t n) {
  uint64_t starts = free_bits;
  uint64_t covered = 1;
  // A bit in `starts` stands for `covered` free bits, and each step joins two such runs: for n = 5
  // the shifts are 1, 2 and 1, covering 2, 4 and then 5.
  while (covered < n && starts != 0) {
    uint64_t shift = covered < n - covered ? covered : n - covered;
    starts &= starts >> shift;
    covered += shift;
  }
  return starts;
}

std::optional<ChunkRun> find_long_run(const uint64_t* words, uint64_t first, uint64_t count,
                                      uint64_t n) {
  uint64_t w = first;
  while (w < count) {
    uint64_t free_top = static_cast<uint64_t>(std::countl_zero(words[w]));
    if (free_top == 0) {
      ++w;
      continue;
    }
    // free_top is at most 64 and n is above 64, so rest is at least 1 and tail lies in 1 to 64.
    // For n = 200 from an empty word, rest = 136, whole = 2 and tail = 8.
    uint64_t rest = n - free_top;
    uint64_t whole = (rest - 1) / 64;
    uint64_t tail = rest - 64 * whole;
    // A later start would end even further on, so none can fit.
    if (w + whole + 1 >= count) return std::nullopt;
    uint64_t blocked = 0;
    for (uint64_t j = 1; j <= whole; ++j) {
      if (words[w + j] != 0) {
        blocked = w + j;
        break;
      }
    }
    // A start before the blocked word would run through it too, so its own free top bits are the
    // next candidate.
    if (blocked != 0) {
      w = blocked;
      continue;
    }
    if (static_cast<uint64_t>(std::countr_zero(words[w + whole + 1])) >= tail) {
      return ChunkRun{w, static_cast<uint32_t>(64 - free_top)};
    }
    // Any later start reaches at least as far into this word, so resume here.
    w += whole + 1;
  }
  return std::nullopt;
}

}  // namespace

std::optional<ChunkRun> bitmap_allocator_find(const BitmapAllocator& allocator, const uint8_t* block,
                                              uint64_t n) {
  const uint64_t* words = words_of(allocator, block);
  uint64_t count = allocator.word_count;
  uint64_t first = allocator.hint < count ? allocator.hint : count;
  if (n > 64) return find_long_run(words, first, count, n);
  for (uint64_t w = first; w < count; ++w) {
    uint64_t free_bits = ~words[w];
    if (free_bits == 0) continue;
    uint64_t starts = n == 1 ? free_bits : run_starts(free_bits, n);
    if (starts != 0) return ChunkRun{w, static_cast<uint32_t>(std::countr_zero(starts))};
  }
  return std::nullopt;
}

Result<uint32_t> bitmap_allocator_alloc(BitmapAllocator& allocator, uint8_t* block,
                                        uint32_t chunk_bytes, uint64_t n) {
  std::optional<ChunkRun> run = bitmap_allocator_find(allocator, block, n);
  if (!run) return fail(Error::OutOfMemory);
  uint64_t* words = words_of(allocator, block);
  uint64_t w = run->word;
  if (n <= 64) {
    words[w] |= low_ones(n) << run->bit;
  } else {
    uint64_t free_top = 64 - run->bit;
    words[w++] |= kFull << run->bit;
    uint64_t rest = n - free_top;
    while (rest > 64) {
      words[w++] = kFull;
      rest -= 64;
    }
    words[w] |= low_ones(rest);
  }
  uint64_t start = allocator.hint < allocator.word_count ? allocator.hint : allocator.word_count;
  uint64_t hint = start;
  while (hint < allocator.word_count && words[hint] == kFull) ++hint;
  allocator.hint = hint;
  uint64_t index = run->word * 64 + run->bit;
  return static_cast<uint32_t>(allocator.chunks_offset + index * chunk_bytes);
}

void bitmap_allocator_free(BitmapAllocator& allocator, uint8_t* block, uint32_t chunk_bytes,
                           uint32_t offset, uint64_t length) {
  uint64_t chunk = (offset - allocator.chunks_offset) / chunk_bytes;
  // Rounds up as the allocation must have: 20 bytes in 16-byte chunks are 2 chunks.
  uint64_t remaining = (length + chunk_bytes - 1) / chunk_bytes;
  uint64_t* words = words_of(allocator, block);
  // Without this, later searches would start past the chunks freed here.
  if (chunk / 64 < allocator.hint) allocator.hint = chunk / 64;
  while (remaining > 0) {
    uint64_t w = chunk / 64;
    uint64_t bit = chunk % 64;
    uint64_t take = 64 - bit < remaining ? 64 - bit : remaining;
    words[w] &= ~(low_ones(take) << bit);
    chunk += take;
    remaining -= take;
  }
}

uint64_t bitmap_allocator_chunks_in_use(const BitmapAllocator& allocator, const uint8_t* block) {
  const uint64_t* words = words_of(allocator, block);
  uint64_t used = 0;
  for (uint64_t w = 0; w < allocator.word_count; ++w) used += std::popcount(words[w]);
  return used;
}

}  // namespace plinket::terminal
