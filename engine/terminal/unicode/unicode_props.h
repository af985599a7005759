// Per-codepoint properties for print: cell width, grapheme-break class and
// emoji presentation, from a three-stage table generated from the Unicode
// data (unicode_tables.inc, by engine/terminal/gen/unicode_gen), and the
// state table that decides grapheme-cluster boundaries between two codepoints.
#pragma once

#include <cstdint>
#include <span>

namespace plinket::terminal {

// Property word: bits 0-1 cell width (0, 1, 2); bit 2 adds no width to a
// cluster it continues; bits 3-7 the GraphemeBreakClass; bit 8 takes VS15
// and VS16 to change presentation; bit 9 Emoji_Presentation; bits 10-15 are 0.
extern const uint16_t codepoint_properties_stage1[8192];
extern const uint16_t codepoint_properties_stage2[];
extern const uint16_t codepoint_properties_stage3[];

// Indexed by next class * 256 + previous class * 8 + state; bit 0 says the
// two codepoints lie in different clusters, bits 1-3 are the next state.
extern const uint8_t grapheme_break_table[8192];

enum class GraphemeBreakClass : uint8_t {
  other = 0,  // also controls and unassigned codepoints
  prepend = 1,
  regional_indicator = 2,
  spacing_mark = 3,
  l = 4,  // Hangul syllable parts: leading, vowel, trailing, and syllables
  v = 5,
  t = 6,
  lv = 7,
  lvt = 8,
  zwj = 9,
  zwnj = 10,
  extended_pictographic = 11,
  emoji_modifier_base = 12,
  emoji_modifier = 13,
  extend = 14,
  conjunct_linker = 15,
  own_class = 16,  // U+1CF5, U+1CF6, U+11A3A: joins no rule, pairs like other
  conjunct_consonant = 17,
};

inline uint16_t codepoint_properties(uint32_t cp) {
  cp &= 0x1FFFFF;
  return codepoint_properties_stage3[codepoint_properties_stage2[codepoint_properties_stage1[cp >> 8] +
                                                                 (cp & 0xFF)]];
}

inline uint8_t properties_width(uint16_t props) { return props & 0x3; }
inline bool properties_zero_width_in_grapheme(uint16_t props) { return (props >> 2) & 1; }
inline GraphemeBreakClass properties_break_class(uint16_t props) {
  return GraphemeBreakClass((props >> 3) & 0x1F);
}
inline bool properties_emoji_vs_base(uint16_t props) { return (props >> 8) & 1; }
inline bool properties_emoji_presentation(uint16_t props) { return (props >> 9) & 1; }

struct GraphemeBreak {
  bool boundary;
  uint8_t state;  // carried to the next pair; 0 at the start of a cluster
};

inline GraphemeBreak grapheme_break_step(GraphemeBreakClass prev, GraphemeBreakClass next,
                                         uint8_t state) {
  const uint8_t entry = grapheme_break_table[unsigned(next) * 256 + unsigned(prev) * 8 + (state & 7)];
  return {bool(entry & 1), uint8_t(entry >> 1)};
}

// Whether `next` continues the cluster of `cluster` (at least one codepoint).
bool grapheme_continues(std::span<const uint32_t> cluster, uint32_t next);

}  // namespace plinket::terminal
