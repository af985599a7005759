#include "engine/input/codepoint_case_fold.h"

namespace plinket::input {
namespace {

#include "engine/input/codepoint_case_fold_tables.inc"

// Entries from here on name a list; below, they are offsets.
constexpr int32_t kFirstList = 0x40000000;

}  // namespace

std::array<uint32_t, 3> codepoint_case_fold_table(uint32_t codepoint) {
  if (codepoint >= 0x110000) return {codepoint, 0, 0};
  int32_t entry = kCaseFoldEntries[kCaseFoldStage2[kCaseFoldStage1[codepoint >> 8] * 256 + (codepoint & 0xFF)]];
  if (entry >= kFirstList) {
    const uint32_t* list = kCaseFoldLists[entry - kFirstList];
    return {list[0], list[1], list[2]};
  }
  return {static_cast<uint32_t>(static_cast<int32_t>(codepoint) + entry), 0, 0};
}

}  // namespace plinket::input
