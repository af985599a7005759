// The translation tables of the character sets that change bytes: byte in,
// codepoint out, the same 256 entries for every printing path.
#pragma once

#include <array>
#include <cstdint>

#include "engine/terminal/charset.h"

namespace plinket::terminal {

using CharsetTable = std::array<uint32_t, 256>;

inline constexpr CharsetTable kCharsetBritish = [] {
  CharsetTable table{};
  for (uint32_t i = 0; i < 256; ++i) table[i] = i;
  table[0x23] = 0x00A3;
  return table;
}();

inline constexpr CharsetTable kCharsetDecSpecial = [] {
  constexpr std::array<uint32_t, 31> kFrom0x60 = {
      0x25C6, 0x2592, 0x2409, 0x240C, 0x240D, 0x240A, 0x00B0, 0x00B1, 0x2424, 0x240B, 0x2518,
      0x2510, 0x250C, 0x2514, 0x253C, 0x23BA, 0x23BB, 0x2500, 0x23BC, 0x23BD, 0x251C, 0x2524,
      0x2534, 0x252C, 0x2502, 0x2264, 0x2265, 0x03C0, 0x2260, 0x00A3, 0x00B7};
  CharsetTable table{};
  for (uint32_t i = 0; i < 256; ++i) table[i] = i;
  for (uint32_t i = 0; i < kFrom0x60.size(); ++i) table[0x60 + i] = kFrom0x60[i];
  return table;
}();

// None for the sets that print bytes unchanged.
inline constexpr const CharsetTable* charset_table(Charset charset) {
  switch (charset) {
    case Charset::british: return &kCharsetBritish;
    case Charset::dec_special: return &kCharsetDecSpecial;
    case Charset::utf8:
    case Charset::ascii: return nullptr;
  }
  return nullptr;
}

}  // namespace plinket::terminal
