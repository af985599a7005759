/*
 * Compares both table layouts with the range list over the whole codepoint space, pins fixed
 * answers at range ends, and checks that the combined layout's indexes stay in bounds.
 */
#include "engine/bench/symbol_tables.h"

#include <gtest/gtest.h>

namespace plinket::bench {
namespace {

TEST(SymbolTables, BothLayoutsAgreeWithTheRangesOnEveryCodepoint) {
  size_t mismatches = 0;
  for (uint32_t cp = 0; cp <= 0x10FFFF; ++cp) {
    const bool expected = symbol_ranges_contain(cp);
    mismatches += combined_properties_is_symbol(cp) != expected;
    mismatches += symbol_table_is_symbol(cp) != expected;
  }
  EXPECT_EQ(mismatches, 0u);
}

// The tables are built from the same ranges the test above compares with, so these literal answers
// are what catches a wrong range.
TEST(SymbolTables, RangeEnds) {
  struct Case {
    uint32_t codepoint;
    bool symbol;
  };
  const Case cases[] = {
      {0x218F, false}, {0x2190, true},   {0x21FF, true},   {0x2200, false},   {0xFFFD, false},
      {0xFFFFD, true}, {0xFFFFE, false}, {0x10FFFD, true}, {0x10FFFF, false}, {0xE000, true},
      {'a', false},    {0x1F680, true},  {0x1F650, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(symbol_table_is_symbol(c.codepoint), c.symbol) << std::hex << c.codepoint;
    EXPECT_EQ(combined_properties_is_symbol(c.codepoint), c.symbol) << std::hex << c.codepoint;
  }
}

TEST(SymbolTables, CombinedLayoutStaysInsideItsBounds) {
  // 255 is the last position in a block, so the highest offset that passes is 32000.
  for (uint16_t offset : combined_properties_stage1)
    EXPECT_LT(size_t(offset & 0x7FFF) + 255, kCombinedStage2Entries);
  for (uint8_t entry : combined_properties_stage2) EXPECT_LT(entry & 0x3F, int(kCombinedStage3Records));
}

}  // namespace
}  // namespace plinket::bench
