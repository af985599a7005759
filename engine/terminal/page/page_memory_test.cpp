#include "engine/terminal/page/page_memory.h"

#include <gtest/gtest.h>
#include <sys/mman.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/terminal/page/page.h"

namespace plinket::terminal {
namespace page_memory_test {

constexpr uintptr_t kRegion = 2u << 20;

bool mapped(const uint8_t* address) {
  auto page = reinterpret_cast<uintptr_t>(address) & ~uintptr_t(4095);
  return msync(reinterpret_cast<void*>(page), 4096, MS_ASYNC) == 0 || errno != ENOMEM;
}

uintptr_t region_of(const uint8_t* block) { return reinterpret_cast<uintptr_t>(block) & ~(kRegion - 1); }

// Standard blocks share mappings; each must still come zeroed, aligned and
// apart from the others, and freeing them in any order must leave nothing
// of a mapping behind once its last block is freed.
TEST(PageBlockAllocator, SharedStandardBlocksAreApartAndUnmapWithTheirLastBlock) {
  const Allocator allocator = page_block_allocator();
  std::vector<uint8_t*> blocks;
  for (int i = 0; i < 12; ++i) {
    auto* block = static_cast<uint8_t*>(allocator.alloc(kStandardBlockBytes, kPageBlockAlign));
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % kPageBlockAlign, 0u);
    for (size_t b = 0; b < kStandardBlockBytes; b += 4096) ASSERT_EQ(block[b], 0) << i << " " << b;
    block[0] = uint8_t(i + 1);
    block[kStandardBlockBytes - 1] = uint8_t(i + 1);
    blocks.push_back(block);
  }
  for (int i = 0; i < 12; ++i) {
    EXPECT_EQ(blocks[i][0], i + 1);
    EXPECT_EQ(blocks[i][kStandardBlockBytes - 1], i + 1);
  }
  // Regions whose every block is ours: their slack must go with them.
  std::vector<uintptr_t> own_regions;
  for (uint8_t* block : blocks) {
    uintptr_t region = region_of(block);
    auto ours = std::count_if(blocks.begin(), blocks.end(), [&](uint8_t* b) { return region_of(b) == region; });
    if (size_t(ours) == kRegion / kStandardBlockBytes &&
        std::find(own_regions.begin(), own_regions.end(), region) == own_regions.end()) {
      own_regions.push_back(region);
    }
  }
  EXPECT_FALSE(own_regions.empty());

  for (size_t i : {1u, 7u, 0u, 11u, 4u, 2u, 9u, 3u, 10u, 5u, 8u, 6u}) {
    allocator.free(blocks[i], kStandardBlockBytes, kPageBlockAlign);
  }
  for (uintptr_t region : own_regions) {
    for (uintptr_t at = region; at < region + kRegion; at += 4096) {
      ASSERT_FALSE(mapped(reinterpret_cast<uint8_t*>(at))) << at - region;
    }
  }

  // A new block after all that is fresh again.
  auto* again = static_cast<uint8_t*>(allocator.alloc(kStandardBlockBytes, kPageBlockAlign));
  ASSERT_NE(again, nullptr);
  for (size_t b = 0; b < kStandardBlockBytes; b += 4096) ASSERT_EQ(again[b], 0) << b;
  allocator.free(again, kStandardBlockBytes, kPageBlockAlign);
}

// A freed block is handed out again before anything new is mapped, with
// what it held cleared.
TEST(PageBlockAllocator, AFreedBlockComesBackZeroed) {
  const Allocator allocator = page_block_allocator();
  auto take = [&] { return static_cast<uint8_t*>(allocator.alloc(kStandardBlockBytes, kPageBlockAlign)); };
  uint8_t* kept = take();
  uint8_t* freed = take();
  ASSERT_NE(kept, nullptr);
  ASSERT_NE(freed, nullptr);
  for (size_t b = 0; b < kStandardBlockBytes; b += 512) freed[b] = 0x5A;
  allocator.free(freed, kStandardBlockBytes, kPageBlockAlign);
  uint8_t* again = take();
  if (region_of(kept) == region_of(freed)) {
    EXPECT_EQ(again, freed);
  }
  for (size_t b = 0; b < kStandardBlockBytes; b += 512) ASSERT_EQ(again[b], 0) << b;
  allocator.free(again, kStandardBlockBytes, kPageBlockAlign);
  allocator.free(kept, kStandardBlockBytes, kPageBlockAlign);
}

// A field of /proc's entry for the mapping that holds `address`, with a
// space at each end ("VmFlags:": " ... hg ..." where advised for huge
// pages, " ... nh ..." where kept from them); nullopt where not found.
std::optional<std::string> mapping_field(const uint8_t* address, const std::string& field) {
  std::ifstream smaps("/proc/self/smaps");
  const auto at = reinterpret_cast<uintptr_t>(address);
  bool inside = false;
  for (std::string line; std::getline(smaps, line);) {
    uintptr_t start = 0, end = 0;
    char dash = 0;
    std::istringstream range(line);
    if (range >> std::hex >> start >> dash >> end && dash == '-') {
      inside = start <= at && at < end;
    } else if (inside && line.rfind(field, 0) == 0) {
      return line.substr(field.size()) + " ";
    }
  }
  return std::nullopt;
}

// A screen's first pages keep to small pages, also where the system gives
// huge ones unasked, so that a prompt's page is not a whole huge page;
// blocks a growing history takes may be huge.
TEST(PageBlockAllocator, FirstPagesOfAScreenKeepToSmallPages) {
  const Allocator huge = page_block_allocator();
  const Allocator small = page_block_allocator_small_pages(huge);
  auto* kept_small = static_cast<uint8_t*>(small.alloc(kStandardBlockBytes, kPageBlockAlign));
  auto* kept_huge = static_cast<uint8_t*>(huge.alloc(kStandardBlockBytes, kPageBlockAlign));
  ASSERT_NE(kept_small, nullptr);
  ASSERT_NE(kept_huge, nullptr);
  EXPECT_NE(region_of(kept_small), region_of(kept_huge));
  const std::optional<std::string> small_flags = mapping_field(kept_small, "VmFlags:");
  const std::optional<std::string> huge_flags = mapping_field(kept_huge, "VmFlags:");
  ASSERT_TRUE(small_flags && huge_flags);
  EXPECT_NE(small_flags->find(" nh "), std::string::npos) << *small_flags;
  EXPECT_NE(huge_flags->find(" hg "), std::string::npos) << *huge_flags;
  // Written all through, the small region holds no huge page.
  std::fill_n(kept_small, kStandardBlockBytes, uint8_t{1});
  const std::optional<std::string> small_huge_kib = mapping_field(kept_small, "AnonHugePages:");
  ASSERT_TRUE(small_huge_kib);
  EXPECT_EQ(std::stoul(*small_huge_kib), 0u);
  small.free(kept_small, kStandardBlockBytes, kPageBlockAlign);
  huge.free(kept_huge, kStandardBlockBytes, kPageBlockAlign);

  // Any other allocator is left as it is.
  const Allocator other = c_allocator();
  EXPECT_EQ(page_block_allocator_small_pages(other).vtable, other.vtable);
  EXPECT_EQ(page_block_allocator_small_pages(other).ctx, other.ctx);
}

TEST(PageBlockAllocator, OtherSizesAndAlignmentsHaveMappingsOfTheirOwn) {
  const Allocator allocator = page_block_allocator();
  struct Case {
    size_t size;
    size_t align;
  };
  for (Case c : {Case{1, 1}, Case{kStandardBlockBytes + 1, kPageBlockAlign}, Case{kStandardBlockBytes, kRegion},
                 Case{3 * kRegion, kPageBlockAlign}}) {
    SCOPED_TRACE(c.size);
    auto* block = static_cast<uint8_t*>(allocator.alloc(c.size, c.align));
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % std::max(c.align, kPageBlockAlign), 0u);
    block[c.size - 1] = 1;
    allocator.free(block, c.size, c.align);
    EXPECT_FALSE(mapped(block));
    EXPECT_FALSE(mapped(block + c.size - 1));
  }
}

}  // namespace page_memory_test
}  // namespace plinket::terminal
