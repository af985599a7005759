/*
 * Packs what the terminal needs to know about a codepoint into a 16-bit word and stores the words
 * in three deduplicated stages. Separately, it works out for each pair of break classes and each
 * possible state whether a grapheme cluster ends between them and which state follows. The two
 * tables meet in the break class, which is a field of the word and an index into the break table.
 */
#include "engine/terminal/gen/properties.h"

#include <algorithm>
#include <map>

namespace unicode_gen {
namespace {

bool in(uint32_t cp, uint32_t lo, uint32_t hi) { return cp >= lo && cp <= hi; }

bool conjunct_script(const Ucd& ucd, uint32_t cp) {
  return std::find(ucd.conjunct_scripts.begin(), ucd.conjunct_scripts.end(), ucd.script[cp]) !=
         ucd.conjunct_scripts.end();
}

// The first match wins, so the order is part of the result. U+200C is Extend in the database and
// would otherwise end as kExtend; a modifier base is usually also an extended pictographic and
// must be caught first; a virama of a conjunct script must become a linker before its Extend value
// is looked at.
uint8_t break_class(const Ucd& ucd, uint32_t cp) {
  if (cp == 0x200D) return kZwj;
  if (cp == 0x200C) return kZwnj;
  if (ucd.own_break_class[cp]) return kOwnClass;
  if (ucd.emoji_modifier[cp]) return kEmojiModifier;
  if (ucd.emoji_modifier_base[cp]) return kEmojiModifierBase;
  if (ucd.extended_pictographic[cp]) return kExtendedPictographic;
  if (conjunct_script(ucd, cp)) {
    if (ucd.indic_syllabic[cp] == "Virama") return kConjunctLinker;
    if (ucd.indic_syllabic[cp] == "Consonant") return kConjunctConsonant;
  }
  const std::string& gcb = ucd.grapheme_break[cp];
  if (gcb == "Prepend") return kPrepend;
  if (gcb == "Regional_Indicator") return kRegionalIndicator;
  if (gcb == "SpacingMark") return kSpacingMark;
  if (gcb == "L") return kL;
  if (gcb == "V") return kV;
  if (gcb == "T") return kT;
  if (gcb == "LV") return kLV;
  if (gcb == "LVT") return kLVT;
  if (gcb == "Extend") return kExtend;
  return kOther;  // also CR, LF and Control
}

// Prepend is tested first because some of those codepoints, such as U+0600, are Cf and would
// otherwise get 0. The zero-width test comes before the wide one because some marks, such as
// U+302A, are both Mn and East Asian wide.
uint8_t width(const Ucd& ucd, uint32_t cp) {
  const std::string& gc = ucd.general_category[cp];
  if (ucd.grapheme_break[cp] == "Prepend") return 1;
  if (gc == "Cc" || gc == "Cs" || (gc == "Cf" && cp != 0x00AD) || gc == "Mn" || gc == "Me" ||
      in(cp, 0xFE00, 0xFE0F) || in(cp, 0xE0100, 0xE01EF) || cp == 0x200B || cp == 0x115F ||
      in(cp, 0x1160, 0x11FF) || in(cp, 0xD7B0, 0xD7FF)) {
    return 0;
  }
  const bool planes_2_3 = in(cp, 0x20000, 0x2FFFD) || in(cp, 0x30000, 0x3FFFD);
  const std::string& eaw = ucd.east_asian_width[cp];
  // Unassigned codepoints listed as wide are not widened by that alone, except in planes 2 and 3,
  // where the whole range counts as wide.
  if (((eaw == "W" || eaw == "F") && gc != "Cn") || planes_2_3) return 2;
  if (ucd.emoji_presentation[cp] || ucd.emoji_modifier[cp] ||
      ucd.grapheme_break[cp] == "Regional_Indicator" || in(cp, 0xAC00, 0xD7A3) ||
      in(cp, 0x1100, 0x115E)) {
    return 2;
  }
  return 1;
}

// Break-table states: what the emoji ZWJ and regional-indicator rules need
// to know about the codepoints before the pair's first one.
enum State : uint8_t {
  kStart = 0,
  kPictographExtend = 1,  // an extended pictographic, then only extends
  kPictographZwj = 2,     // the same, then a ZWJ
  kRegionalPair = 3,      // the preceding codepoint closed a regional pair
  kStateCount = 4,
};

bool pictographic(uint8_t c) { return c == kExtendedPictographic || c == kEmojiModifierBase; }

// Classes that continue a cluster whatever precedes them; all but the
// spacing mark also count as the extends of an emoji ZWJ sequence.
bool extend_like(uint8_t c) {
  return c == kExtend || c == kZwnj || c == kConjunctLinker;
}

// Whether `state` can hold when the pair's first codepoint is of class `prev`.
bool state_occurs(uint8_t prev, uint8_t state) {
  switch (state) {
    case kStart: return true;
    // When the pair's first codepoint is itself the pictographic, the state is still kStart;
    // next_state looks at the class instead.
    case kPictographExtend: return extend_like(prev) || prev == kEmojiModifier;
    case kPictographZwj: return prev == kZwj;
    case kRegionalPair: return prev == kRegionalIndicator;
    default: return false;
  }
}

// Any pair that no rule joins is a boundary.
bool no_boundary(uint8_t prev, uint8_t next, uint8_t state) {
  if (prev == kL && (next == kL || next == kV || next == kLV || next == kLVT)) return true;
  if ((prev == kLV || prev == kV) && (next == kV || next == kT)) return true;
  if ((prev == kLVT || prev == kT) && next == kT) return true;
  if (extend_like(next) || next == kZwj || next == kSpacingMark) return true;
  if (prev == kPrepend) return true;
  if (prev == kZwj && pictographic(next) && state == kPictographZwj) return true;
  // Four indicators in a row make two clusters: the first two join and leave kRegionalPair, which
  // forces a boundary before the third; that boundary resets the state, so the third and fourth
  // join.
  if (prev == kRegionalIndicator && next == kRegionalIndicator && state != kRegionalPair) return true;
  if (prev == kEmojiModifierBase && next == kEmojiModifier) return true;
  if (prev == kConjunctLinker && next == kConjunctConsonant) return true;
  return false;
}

// For pictographic, extend, ZWJ, pictographic the states run kStart, kPictographExtend,
// kPictographZwj, and the last pair joins. The state is then kStart again, but the new
// pictographic can start another such run by its class.
uint8_t next_state(uint8_t prev, uint8_t next, uint8_t state, bool boundary) {
  if (boundary) return kStart;
  const bool after_pictograph =
      pictographic(prev) || (state == kPictographExtend && (extend_like(prev) || prev == kEmojiModifier));
  if ((extend_like(next) || next == kEmojiModifier) && after_pictograph) return kPictographExtend;
  if (next == kZwj && after_pictograph) return kPictographZwj;
  if (prev == kRegionalIndicator && next == kRegionalIndicator) return kRegionalPair;
  return kStart;
}

}  // namespace

// Bits 0 and 1 hold the width, bit 2 zero width inside a grapheme, bits 3 to 7 the break class,
// bit 8 the variation base and bit 9 emoji presentation. Width 0 with class kZwj (9) and neither
// flag gives 4 + 72 = 76.
uint16_t property_word(const Ucd& ucd, uint32_t cp) {
  const uint8_t w = width(ucd, cp);
  const bool zero_in_grapheme = w == 0 || ucd.grapheme_break[cp] == "Prepend";
  const bool vs_base = (ucd.emoji[cp] && !ucd.emoji_presentation[cp]) || ucd.emoji_variation_base[cp];
  return uint16_t(w | (zero_in_grapheme ? 1u << 2 : 0) | (uint32_t(break_class(ucd, cp)) << 3) |
                  (vs_base ? 1u << 8 : 0) | (ucd.emoji_presentation[cp] ? 1u << 9 : 0));
}

// A lookup reads stage3[stage2[stage1[cp / 256] + cp % 256]].
PropertyTables build_property_tables(const Ucd& ucd) {
  PropertyTables t;
  std::map<uint16_t, uint16_t> word_index;
  std::map<std::vector<uint16_t>, uint16_t> block_offset;
  // Only 4352 blocks hold codepoints; the remaining entries stay 0 and so point at the first
  // block.
  t.stage1.assign(8192, 0);
  for (uint32_t block = 0; block < kCodepoints / 256; block++) {
    std::vector<uint16_t> entries(256);
    for (uint32_t i = 0; i < 256; i++) {
      const uint16_t word = property_word(ucd, block * 256 + i);
      auto [it, added] = word_index.try_emplace(word, uint16_t(t.stage3.size()));
      if (added) t.stage3.push_back(word);
      entries[i] = it->second;
    }
    // The offset is taken before the block is appended, so it names the block's first entry. As a
    // uint16_t it has room for 256 distinct blocks.
    auto [it, added] = block_offset.try_emplace(entries, uint16_t(t.stage2.size()));
    if (added) t.stage2.insert(t.stage2.end(), entries.begin(), entries.end());
    t.stage1[block] = it->second;
  }

  t.break_table.assign(8192, 0);
  for (uint8_t next = 0; next < kBreakClassCount; next++) {
    for (uint8_t prev = 0; prev < kBreakClassCount; prev++) {
      for (uint8_t state = 0; state < kStateCount; state++) {
        // Combinations that cannot occur keep the value 0.
        if (!state_occurs(prev, state)) continue;
        const bool boundary = !no_boundary(prev, next, state);
        // Bit 0 is the boundary and the bits above it the next state. Two regional indicators
        // (class 2) in kStart sit at 2 * 256 + 2 * 8 = 528 and give 6: no boundary, then state 3.
        // In state 3, index 531 gives 1: a boundary, then kStart.
        t.break_table[next * 256 + prev * 8 + state] =
            uint8_t((boundary ? 1 : 0) | (next_state(prev, next, state, boundary) << 1));
      }
    }
  }
  return t;
}

}  // namespace unicode_gen
