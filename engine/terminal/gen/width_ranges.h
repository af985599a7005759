// The range tables of the engine's vectorised codepoint width: the groups
// that are fixed by hand, and the ones taken from the database.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/terminal/gen/ucd.h"

namespace unicode_gen {

struct Range {
  uint32_t lo, hi;
};

struct WidthRanges {
  std::vector<Range> wide_bmp;        // after the fixed first group
  std::vector<Range> zero_width_bmp;  // nonspacing and enclosing marks, 0x0300..0xFE2F
  std::vector<Range> wide_astral;
  std::vector<Range> zero_width_astral;
};

WidthRanges build_width_ranges(const Ucd& ucd);

// The whole generated include file of the width routine.
std::string width_ranges_source(const WidthRanges& ranges, const std::string& version);

}  // namespace unicode_gen
