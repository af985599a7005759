// The "symbol" codepoint property (arrows, enclosed alphanumerics, dingbats
// and pictographs, the private-use areas) in two three-stage layouts, both
// built at compile time from one list of ranges: the combined property
// layout (16-, 8- and 8-bit loads with bounds checks) and the dedicated
// symbol layout (16-, 16- and 8-bit loads, no checks). They agree on every
// codepoint; the symbol benchmark measures one against the other.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace plinket::bench {

inline constexpr size_t kSymbolStage1Entries = 4352;  // one per 256 codepoints
inline constexpr size_t kCombinedStage2Entries = 32256;
inline constexpr size_t kCombinedStage3Records = 37;
inline constexpr size_t kCombinedRecordBytes = 5;
inline constexpr size_t kSymbolStage2Entries = 1792;  // seven distinct blocks

// Combined layout: stage 1's low 15 bits are the block's offset in stage 2;
// stage 2's low 6 bits index stage 3; bit 0 of a record's byte 3 is the
// symbol flag.
using CombinedRecord = std::array<uint8_t, kCombinedRecordBytes>;
extern const std::array<uint16_t, kSymbolStage1Entries> combined_properties_stage1;
extern const std::array<uint8_t, kCombinedStage2Entries> combined_properties_stage2;
extern const std::array<CombinedRecord, kCombinedStage3Records> combined_properties_stage3;

extern const std::array<uint16_t, kSymbolStage1Entries> symbol_table_stage1;
extern const std::array<uint16_t, kSymbolStage2Entries> symbol_table_stage2;
extern const std::array<uint8_t, 2> symbol_table_stage3;

// The ranges themselves, for checks of the tables.
bool symbol_ranges_contain(uint32_t codepoint);

inline bool combined_properties_is_symbol(uint32_t codepoint) {
  // The bounds hold for every decoded codepoint; checking them is part of
  // what this layout costs.
  if (codepoint > 0x10FFFF) return false;
  const size_t index2 = size_t(combined_properties_stage1[codepoint >> 8] & 0x7FFF) + (codepoint & 0xFF);
  if (index2 >= kCombinedStage2Entries) return false;
  const size_t index3 = combined_properties_stage2[index2] & 0x3F;
  if (index3 >= kCombinedStage3Records) return false;
  return (combined_properties_stage3[index3][3] & 1) != 0;
}

inline bool symbol_table_is_symbol(uint32_t codepoint) {
  return symbol_table_stage3[symbol_table_stage2[symbol_table_stage1[codepoint >> 8] + (codepoint & 0xFF)]] !=
         0;
}

}  // namespace plinket::bench
