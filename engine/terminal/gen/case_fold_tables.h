// The two-stage case-folding tables of the keybinding triggers: a block
// number per 256 codepoints, then per codepoint an entry that is either a
// signed offset (a fold to one codepoint) or a list of up to three.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/terminal/gen/ucd.h"

namespace unicode_gen {

// An entry of at least this value names list (entry - this); any other is
// an offset, which lies within +-0x10FFFF.
inline constexpr int32_t kCaseFoldListBit = 0x40000000;

struct CaseFoldTables {
  std::vector<uint16_t> stage1;   // 4352 block numbers
  std::vector<uint16_t> stage2;   // 256 entry indexes per distinct block
  std::vector<int32_t> entries;   // entry 0 is the offset 0
  std::vector<std::array<uint32_t, 3>> lists;
};

CaseFoldTables build_case_fold_tables(const Ucd& ucd);

// The whole generated include file.
std::string case_fold_source(const CaseFoldTables& tables, const std::string& version);

}  // namespace unicode_gen
