// The terminal's codepoint property table (three stages) and grapheme-break
// table, computed from the database.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/terminal/gen/ucd.h"

namespace unicode_gen {

// Break classes as the engine numbers them (engine/terminal/unicode/unicode_props.h).
enum BreakClass : uint8_t {
  kOther = 0,
  kPrepend = 1,
  kRegionalIndicator = 2,
  kSpacingMark = 3,
  kL = 4,
  kV = 5,
  kT = 6,
  kLV = 7,
  kLVT = 8,
  kZwj = 9,
  kZwnj = 10,
  kExtendedPictographic = 11,
  kEmojiModifierBase = 12,
  kEmojiModifier = 13,
  kExtend = 14,
  kConjunctLinker = 15,
  kOwnClass = 16,
  kConjunctConsonant = 17,
  kBreakClassCount = 18,
};

struct PropertyTables {
  std::vector<uint16_t> stage1;  // 8192 block offsets into stage2
  std::vector<uint16_t> stage2;  // 256 stage-3 indexes per distinct block
  std::vector<uint16_t> stage3;  // the distinct property words
  std::vector<uint8_t> break_table;  // 8192: next * 256 + prev * 8 + state
};

uint16_t property_word(const Ucd& ucd, uint32_t cp);
PropertyTables build_property_tables(const Ucd& ucd);

}  // namespace unicode_gen
