/*
 * Answers property questions about one codepoint from a two-stage table with three bytes per
 * entry. The lookups share entry(), and tui_codepoint_width adds rules that overrule the table's
 * wide flag.
 */
#include "engine/tui/tui_codepoint.h"

#include <cstddef>

namespace plinket::tui {
namespace {

#include "engine/tui/tui_unicode_tables.inc"

constexpr uint8_t kEmojiPresentationBit = 0x20;
// Five bits hold the classes 0 to 20 and leave bit 0x20 of the same byte for emoji presentation.
constexpr uint8_t kBreakClassMask = 0x1F;
constexpr uint8_t kMarkMask = 0x03;
constexpr uint8_t kWordBit = 0x04;
constexpr uint8_t kSeparatorBit = 0x08;

const uint8_t* entry(char32_t codepoint) {
  if (codepoint > 0x10FFFF) codepoint = 0x10FFFF;  // a noncharacter: unassigned
  // The first stage gives the entry where a block of 256 codepoints starts, and the low byte
  // counts on from there: U+4E2D reads stage1[0x4E] and adds 0x2D.
  const size_t index = size_t(tui_property_stage1[codepoint >> 8]) + (codepoint & 0xFF);
  return &tui_property_stage2[index * 3];
}

// Format and other characters that take no column although their category
// says otherwise.
bool zero_width_listed(char32_t c) {
  return c == 0x00AD || c == 0x034F || (c >= 0x180B && c <= 0x180D) || (c >= 0x200B && c <= 0x200D) ||
         c == 0x2060 || c == 0xFEFF || (c >= 0xFE00 && c <= 0xFE0F) || (c >= 0xE0100 && c <= 0xE01EF);
}

}  // namespace

TuiCodepointProps tui_codepoint_props(char32_t codepoint) {
  const uint8_t* e = entry(codepoint);
  return {e[0] != 0, (e[1] & kMarkMask) != 0, (e[2] & kEmojiPresentationBit) != 0,
          static_cast<GraphemeBreakClass>(e[2] & kBreakClassMask), (e[1] & kWordBit) != 0,
          (e[1] & kSeparatorBit) != 0};
}

GraphemeBreakClass tui_codepoint_break_class(char32_t codepoint) {
  return static_cast<GraphemeBreakClass>(entry(codepoint)[2] & kBreakClassMask);
}

uint8_t tui_codepoint_width(char32_t c) {
  if (c <= 0x1F || (c >= 0x7F && c <= 0x9F)) return 0;
  const uint8_t* e = entry(c);
  // Tested before the wide flag, so a wide mark still takes no column.
  if ((e[1] & kMarkMask) != 0 || zero_width_listed(c)) return 0;
  return e[0] != 0 ? 2 : 1;
}

}  // namespace plinket::tui
