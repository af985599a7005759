// Unicode 17.0 properties of one codepoint as the terminal UI toolkit needs
// them: the grapheme break class for segmentation, what its display width
// depends on, and the classes the text field's word motions use, from one
// generated two-stage table.
#pragma once

#include <cstdint>

namespace plinket::tui {

// Grapheme break classes; the boundary table is indexed by these values.
enum class GraphemeBreakClass : uint8_t {
  other = 0,
  control = 1,
  prepend = 2,
  cr = 3,
  lf = 4,
  regional_indicator = 5,
  spacing_mark = 6,
  l = 7,
  v = 8,
  t = 9,
  lv = 10,
  lvt = 11,
  zwj = 12,
  zwnj = 13,
  pictographic = 14,
  emoji_modifier_base = 15,
  emoji_modifier = 16,
  extend = 17,
  linker = 18,
  conjunct_starter = 19,
  consonant = 20,
};
inline constexpr int kGraphemeBreakClassCount = 21;

struct TuiCodepointProps {
  bool wide = false;  // East Asian Width W or F
  bool mark = false;  // General Category Mn or Me
  bool emoji_presentation = false;
  GraphemeBreakClass break_class = GraphemeBreakClass::other;
  bool word = false;  // a letter, mark, number or connector punctuation
  bool separator = false;  // General Category Zs, Zl or Zp
};

// Codepoints above U+10FFFF have the properties of an unassigned one.
TuiCodepointProps tui_codepoint_props(char32_t codepoint);
GraphemeBreakClass tui_codepoint_break_class(char32_t codepoint);

// Columns one codepoint takes on its own: 0, 1 or 2.
uint8_t tui_codepoint_width(char32_t codepoint);

}  // namespace plinket::tui
