/*
 * Checks where runs land, how failure and freeing affect the bitmap and the hint, and how many
 * chunks a grapheme uses. The first tests drive the allocator over a plain vector laid out as
 * bitmap, then chunks, and some set bitmap words by hand to build a starting state. The last goes
 * through a page, storing extra codepoints on a cell and removing them again.
 */
#include "engine/terminal/containers/bitmap_allocator.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/terminal/page/grapheme.h"
#include "engine/terminal/page/page_test_util.h"

namespace plinket::terminal {
namespace bitmap_allocator_test {

// W bitmap words at offset 0, chunks after them, 16-byte chunks.
struct ChunkFixture {
  std::vector<uint64_t> storage;
  BitmapAllocator allocator;

  // A 16-byte chunk takes two uint64_t, so 3 words need 3 + 384 elements, with the chunks starting
  // at byte 24.
  explicit ChunkFixture(uint64_t words) : storage(words + words * 64 * 2, 0) {
    allocator = BitmapAllocator{words, 0, 0, static_cast<uint32_t>(words * 8)};
  }
  uint8_t* block() { return reinterpret_cast<uint8_t*>(storage.data()); }
  uint64_t& word(size_t i) { return storage[i]; }
  // Converts the byte offset back to a chunk index, so that results compare directly with bitmap
  // positions.
  Result<uint64_t> take(uint64_t n) {
    Result<uint32_t> offset = bitmap_allocator_alloc(allocator, block(), 16, n);
    if (!offset) return fail(offset.error());
    return (*offset - allocator.chunks_offset) / 16;
  }
};

TEST(BitmapAllocator, RunsOfOneWordFitInsideAWord) {
  ChunkFixture f(3);
  f.word(0) = uint64_t{1} << 5;
  EXPECT_EQ(f.take(64).value(), 64u);  // only word 1 is wholly free
  EXPECT_EQ(f.word(1), ~uint64_t{0});
  EXPECT_EQ(f.take(3).value(), 0u);
  EXPECT_EQ(f.take(58).value(), 6u);  // bits 6-63 of word 0
  EXPECT_EQ(f.word(0), (uint64_t{1} << 5) | 0b111 | (~uint64_t{0} << 6));
}

TEST(BitmapAllocator, LongRunsStartInTheFreeTopOfAWord) {
  ChunkFixture f(3);
  f.word(0) = uint64_t{1} << 62;  // bit 63 free
  // Bit 63 supplies one chunk and the whole of word 1 the other 64.
  EXPECT_EQ(f.take(65).value(), 63u);
  EXPECT_EQ(f.word(0), uint64_t{3} << 62);
  EXPECT_EQ(f.word(1), ~uint64_t{0});
  EXPECT_EQ(f.word(2), 0u);
  EXPECT_EQ(f.take(200).error(), Error::OutOfMemory);  // would need a fourth word
}

TEST(BitmapAllocator, FullBitmapRefusesAndChangesNothing) {
  ChunkFixture f(2);
  f.word(0) = ~uint64_t{0};
  f.word(1) = ~uint64_t{0};
  f.allocator.hint = 0;
  std::vector<uint64_t> before = f.storage;
  EXPECT_EQ(f.take(1).error(), Error::OutOfMemory);
  EXPECT_EQ(f.storage, before);
  // The hint moves only on success, so it stays at 0 although both words are full.
  EXPECT_EQ(f.allocator.hint, 0u);
}

TEST(BitmapAllocator, FreeingMovesTheHintBack) {
  ChunkFixture f(3);
  ASSERT_EQ(f.take(64).value(), 0u);
  ASSERT_EQ(f.take(64).value(), 64u);
  EXPECT_EQ(f.allocator.hint, 2u);
  // Frees chunks 10 and 11 in word 0, which become the first gap, so the next pair lands at 10.
  bitmap_allocator_free(f.allocator, f.block(), 16, f.allocator.chunks_offset + 10 * 16, 2 * 16);
  EXPECT_EQ(f.allocator.hint, 0u);
  EXPECT_EQ(f.take(2).value(), 10u);
  EXPECT_EQ(bitmap_allocator_chunks_in_use(f.allocator, f.block()), 128u);
}

TEST(BitmapAllocator, FiveCodepointsTakeAndGiveBackTwoChunks) {
  TestPage t(kStandardCapacity);
  Page& page = t.page;
  Row& row = page_row(page, 0);
  Cell& cell = page_cell(page, 0, 0);
  cell = cell_codepoint('e');
  const uint32_t extra[] = {0x301, 0x302, 0x303, 0x304, 0x305};
  ASSERT_TRUE(page_set_grapheme(page, row, cell, extra));
  // Five 4-byte codepoints are 20 bytes, which take two 16-byte chunks.
  EXPECT_EQ(bitmap_allocator_chunks_in_use(page.grapheme_alloc, page_block(page)), 2u);
  EXPECT_EQ(cell.content_tag, ContentTag::codepoint_grapheme);
  EXPECT_TRUE(row.grapheme);
  auto stored = page_grapheme_lookup(page, cell);
  ASSERT_TRUE(stored);
  EXPECT_TRUE(std::equal(stored->begin(), stored->end(), std::begin(extra), std::end(extra)));
  page_grapheme_remove(page, cell);
  EXPECT_EQ(bitmap_allocator_chunks_in_use(page.grapheme_alloc, page_block(page)), 0u);
  EXPECT_EQ(cell.content_tag, ContentTag::codepoint);
  EXPECT_FALSE(page_grapheme_lookup(page, cell));
}

}  // namespace bitmap_allocator_test
}  // namespace plinket::terminal
