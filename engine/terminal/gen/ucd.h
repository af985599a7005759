// The parts of the Unicode character database the table generator reads,
// one value per codepoint, plus the hand-written supplement for what the
// database of this version does not give.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace unicode_gen {

inline constexpr uint32_t kCodepoints = 0x110000;

// Each vector holds one entry per codepoint.
struct Ucd {
  std::vector<std::string> general_category;  // "Lu", ...; "Cn" where unlisted
  std::vector<std::string> east_asian_width;  // "W", "F", ...; "N" where unlisted
  std::vector<std::string> grapheme_break;    // "Extend", ...; "" for Other
  std::vector<std::string> indic_syllabic;    // "Virama", ...; "" where unlisted
  std::vector<std::string> script;            // "Devanagari", ...; "" where unlisted
  std::vector<bool> emoji;
  std::vector<bool> emoji_presentation;
  std::vector<bool> emoji_modifier;
  std::vector<bool> emoji_modifier_base;
  std::vector<bool> extended_pictographic;
  // Full case folding (statuses C and F): up to three codepoints, the
  // unused places 0; all zero where the codepoint folds to itself.
  std::vector<std::array<uint32_t, 3>> case_fold;

  // From the supplement.
  std::vector<std::string> conjunct_scripts;
  std::vector<bool> own_break_class;
  std::vector<bool> emoji_variation_base;  // the bases the supplement lists
  std::string version;                     // of the database, from its files
};

// Reads the database folder (UnicodeData.txt, EastAsianWidth.txt,
// IndicSyllabicCategory.txt, Scripts.txt, auxiliary/GraphemeBreakProperty.txt,
// emoji/emoji-data.txt, CaseFolding.txt) and the supplement. On failure `error` says why.
bool ucd_load(const std::string& data_dir, const std::string& supplement, Ucd* ucd,
              std::string* error);

}  // namespace unicode_gen
