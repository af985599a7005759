#include "engine/renderer/cell_codepoints.h"

#include <algorithm>
#include <array>

#include "engine/renderer/symbol_ranges.h"

namespace plinket::renderer {

namespace {

using Range = CodepointRange;

constexpr std::array kGraphics = {
    Range{0x2500, 0x259F},    // box drawing, block elements
    Range{0xE0B0, 0xE0D7},    // powerline
    Range{0x1CC00, 0x1CEBF},  // symbols for legacy computing supplement
    Range{0x1FB00, 0x1FBFF},  // symbols for legacy computing
};

constexpr std::array kPowerline = {
    Range{0xE0B0, 0xE0C8},
    Range{0xE0CA, 0xE0CA},
    Range{0xE0CC, 0xE0D2},
    Range{0xE0D4, 0xE0D4},
};

template <size_t N>
bool in(const std::array<Range, N>& ranges, uint32_t codepoint) {
  return std::any_of(ranges.begin(), ranges.end(),
                     [&](const Range& r) { return codepoint >= r.first && codepoint <= r.last; });
}

}  // namespace

// Text below the first range is by far the most common: it returns at once.
bool cell_codepoint_is_symbol(uint32_t codepoint) { return codepoint >= kSymbolRanges[0].first && in(kSymbolRanges, codepoint); }
bool cell_codepoint_is_graphics(uint32_t codepoint) {
  return codepoint >= kGraphics[0].first && in(kGraphics, codepoint);
}
bool cell_codepoint_is_powerline(uint32_t codepoint) { return in(kPowerline, codepoint); }

}  // namespace plinket::renderer
