#include "engine/renderer/cell_codepoints.h"

#include <algorithm>
#include <array>

namespace plinket::renderer {

namespace {

struct Range {
  uint32_t first;
  uint32_t last;
};

constexpr std::array kSymbols = {
    Range{0x2190, 0x21FF},    // arrows
    Range{0x2460, 0x24FF},    // enclosed alphanumerics
    Range{0x2600, 0x27BF},    // miscellaneous symbols, dingbats
    Range{0xE000, 0xF8FF},    // private use area
    Range{0x1F100, 0x1F1FF},  // enclosed alphanumeric supplement
    Range{0x1F300, 0x1F64F},  // pictographs, emoticons
    Range{0x1F680, 0x1F6FF},  // transport and map symbols
    Range{0xF0000, 0xFFFFD},  // supplementary private use area A
    Range{0x100000, 0x10FFFD},
};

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
bool cell_codepoint_is_symbol(uint32_t codepoint) { return codepoint >= kSymbols[0].first && in(kSymbols, codepoint); }
bool cell_codepoint_is_graphics(uint32_t codepoint) {
  return codepoint >= kGraphics[0].first && in(kGraphics, codepoint);
}
bool cell_codepoint_is_powerline(uint32_t codepoint) { return in(kPowerline, codepoint); }

}  // namespace plinket::renderer
