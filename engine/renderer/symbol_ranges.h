// The codepoints the engine treats as symbols (arrows, enclosed
// alphanumerics, dingbats and pictographs, the private-use areas), as one
// list that the cell rebuild and the symbol lookup tables derive from.
#pragma once

#include <array>
#include <cstdint>

namespace plinket::renderer {

struct CodepointRange {
  uint32_t first;
  uint32_t last;  // included
};

inline constexpr std::array kSymbolRanges = {
    CodepointRange{0x2190, 0x21FF},    // arrows
    CodepointRange{0x2460, 0x24FF},    // enclosed alphanumerics
    CodepointRange{0x2600, 0x27BF},    // miscellaneous symbols, dingbats
    CodepointRange{0xE000, 0xF8FF},    // private use area
    CodepointRange{0x1F100, 0x1F1FF},  // enclosed alphanumeric supplement
    CodepointRange{0x1F300, 0x1F64F},  // pictographs, emoticons
    CodepointRange{0x1F680, 0x1F6FF},  // transport and map symbols
    CodepointRange{0xF0000, 0xFFFFD},  // supplementary private use area A
    CodepointRange{0x100000, 0x10FFFD},
};

}  // namespace plinket::renderer
