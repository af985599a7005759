#include "engine/bench/symbol_tables.h"

#include <array>

#include "engine/renderer/symbol_ranges.h"

namespace plinket::bench {

namespace {

using renderer::kSymbolRanges;
using Range = renderer::CodepointRange;

constexpr bool in_ranges(uint32_t codepoint) {
  for (const Range& r : kSymbolRanges) {
    if (codepoint >= r.first && codepoint <= r.last) return true;
  }
  return false;
}

using Block = std::array<bool, 256>;
constexpr size_t kMaxBlocks = kSymbolStage2Entries / 256;

// Which distinct block each 256 codepoints use, and the distinct blocks.
struct Blocks {
  std::array<uint16_t, kSymbolStage1Entries> index_of{};
  std::array<Block, kMaxBlocks> blocks{};
  size_t count = 0;
};

constexpr Block block_at(size_t number) {
  Block block{};
  for (uint32_t i = 0; i < 256; ++i) block[i] = in_ranges(uint32_t(number) << 8 | i);
  return block;
}

enum class Cover : uint8_t { none, full, partial };

// Only blocks that a range cuts need their 256 entries compared.
constexpr Cover cover_of(size_t number) {
  const uint32_t first = uint32_t(number) << 8;
  const uint32_t last = first | 0xFF;
  Cover cover = Cover::none;
  for (const Range& r : kSymbolRanges) {
    if (r.last < first || r.first > last) continue;
    if (r.first <= first && r.last >= last) return Cover::full;
    cover = Cover::partial;
  }
  return cover;
}

// Block 0 is all not-symbol, block 1 all symbol; the cut blocks follow.
constexpr Blocks distinct_blocks() {
  Blocks out;
  out.blocks[1].fill(true);
  out.count = 2;
  for (size_t number = 0; number < kSymbolStage1Entries; ++number) {
    const Cover cover = cover_of(number);
    if (cover != Cover::partial) {
      out.index_of[number] = cover == Cover::full ? 1 : 0;
      continue;
    }
    const Block block = block_at(number);
    size_t found = 2;
    while (found < out.count && out.blocks[found] != block) ++found;
    if (found == out.count) {
      // More distinct blocks than the layout holds fails the static_assert.
      if (out.count == kMaxBlocks) {
        out.count = kMaxBlocks + 1;
        return out;
      }
      out.blocks[out.count++] = block;
    }
    out.index_of[number] = uint16_t(found);
  }
  return out;
}

constexpr Blocks kBlocks = distinct_blocks();
static_assert(kBlocks.count == kMaxBlocks);

template <typename T, size_t N>
constexpr std::array<T, N> stage2_of(T yes, T no) {
  std::array<T, N> stage2{};
  for (size_t b = 0; b < kBlocks.count; ++b) {
    for (size_t i = 0; i < 256; ++i) stage2[b * 256 + i] = kBlocks.blocks[b][i] ? yes : no;
  }
  return stage2;
}

constexpr std::array<uint16_t, kSymbolStage1Entries> stage1_offsets() {
  std::array<uint16_t, kSymbolStage1Entries> stage1{};
  for (size_t n = 0; n < kSymbolStage1Entries; ++n) stage1[n] = uint16_t(kBlocks.index_of[n] * 256);
  return stage1;
}

}  // namespace

constexpr std::array<uint16_t, kSymbolStage1Entries> combined_properties_stage1 = stage1_offsets();
constexpr std::array<uint8_t, kCombinedStage2Entries> combined_properties_stage2 =
    stage2_of<uint8_t, kCombinedStage2Entries>(1, 0);
// Record 0 is every property at its default, record 1 the same with the
// symbol flag; the rest are room for the other properties of the layout.
constexpr std::array<CombinedRecord, kCombinedStage3Records> combined_properties_stage3 = {
    CombinedRecord{0, 0, 0, 0, 0},
    CombinedRecord{0, 0, 0, 1, 0},
};

constexpr std::array<uint16_t, kSymbolStage1Entries> symbol_table_stage1 = stage1_offsets();
constexpr std::array<uint16_t, kSymbolStage2Entries> symbol_table_stage2 =
    stage2_of<uint16_t, kSymbolStage2Entries>(1, 0);
constexpr std::array<uint8_t, 2> symbol_table_stage3 = {0, 1};

bool symbol_ranges_contain(uint32_t codepoint) { return in_ranges(codepoint); }

}  // namespace plinket::bench
