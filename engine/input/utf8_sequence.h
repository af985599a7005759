// One UTF-8 sequence read strictly, for the keybinding texts: trigger keys
// are single codepoints, and escaped output must tell what a reader would
// take for one character.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace plinket::input {

// The length of the well-formed sequence starting at `at` with its value in
// `codepoint`; 0 when malformed (stray continuation, bad lead, missing or
// cut-off continuation, overlong form, surrogate). A sequence with a valid
// four-byte lead whose value passes U+10FFFF gives its length negated.
inline int utf8_sequence(std::string_view text, size_t at, uint32_t& codepoint) {
  auto lead = static_cast<uint8_t>(text[at]);
  if (lead < 0x80) {
    codepoint = lead;
    return 1;
  }
  int length = lead >= 0xF0 && lead <= 0xF7 ? 4 : lead >= 0xE0 && lead < 0xF0 ? 3 : lead >= 0xC0 && lead < 0xE0 ? 2 : 0;
  if (length == 0 || at + static_cast<size_t>(length) > text.size()) return 0;
  codepoint = lead & (0x7Fu >> length);
  for (int i = 1; i < length; ++i) {
    auto next = static_cast<uint8_t>(text[at + static_cast<size_t>(i)]);
    if ((next & 0xC0) != 0x80) return 0;
    codepoint = (codepoint << 6) | (next & 0x3Fu);
  }
  constexpr uint32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (codepoint < kSmallest[length] || (codepoint >= 0xD800 && codepoint <= 0xDFFF)) return 0;
  if (codepoint > 0x10FFFF) return -length;
  return length;
}

}  // namespace plinket::input
