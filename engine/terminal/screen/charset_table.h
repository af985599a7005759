// The translation of the character sets that change bytes, as 256-entry
// tables for the run printer: byte in, codepoint out. Derived from
// charset_translate, which print uses, so both paths agree.
#pragma once

#include <array>
#include <cstdint>

#include "engine/terminal/screen/charset.h"

namespace plinket::terminal {

using CharsetTable = std::array<uint32_t, 256>;

constexpr CharsetTable charset_table_of(Charset charset) {
  CharsetTable table{};
  for (uint32_t i = 0; i < table.size(); ++i) table[i] = charset_translate(charset, i);
  return table;
}

inline constexpr CharsetTable kCharsetBritish = charset_table_of(Charset::british);
inline constexpr CharsetTable kCharsetDecSpecial = charset_table_of(Charset::dec_special);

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
