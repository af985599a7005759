// How well one installed font matches a query: coverage of the codepoint,
// then monospace, then the style name, then italic and bold as wanted, then
// how much of the style name the wanted names explain, then glyph count.
#include <algorithm>
#include <array>
#include <string>

#include "engine/base/log.h"
#include "engine/font/discovery.h"
#include "engine/font/head_table.h"
#include "engine/font/os2_table.h"
#include "platform/coretext/font.h"

namespace plinket::font {

namespace {

constexpr std::string_view kScope = "discovery";
// Style names of this many bytes or more are scored as empty. At most 127 characters can thus stay
// unexplained, which keeps fuzzy_style between 128 and 255.
constexpr size_t kStyleNameBuffer = 128;

// What the font itself is, before it is compared with what the query wants.
struct Verdict {
  bool bold = false;
  bool italic = false;
};

// Folds ASCII letters and leaves other bytes alone, so UTF-8 sequences must match byte for byte.
char fold(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool equal_folded(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                            [](char x, char y) { return fold(x) == fold(y); });
}

bool contains_folded(std::string_view haystack, std::string_view needle) {
  auto found = std::search(haystack.begin(), haystack.end(), needle.begin(), needle.end(),
                           [](char x, char y) { return fold(x) == fold(y); });
  // An empty needle in an empty haystack makes the search return the end, so that case needs its
  // own test to count as contained.
  return found != haystack.end() || needle.empty();
}

// The style names wanted when the query names none, by its flags.
std::span<const std::string_view> wanted_by_flags(bool bold, bool italic) {
  // The first name in each list is the one exact_style is compared with; the others count towards
  // fuzzy_style alone. The arrays are static because the returned span points into them.
  static constexpr std::array<std::string_view, 4> kBoldItalic = {"bold italic", "bold", "italic", "oblique"};
  static constexpr std::array<std::string_view, 2> kBold = {"bold", "upright"};
  static constexpr std::array<std::string_view, 3> kItalic = {"italic", "regular", "oblique"};
  static constexpr std::array<std::string_view, 2> kRegular = {"regular", "upright"};
  if (bold && italic) return kBoldItalic;
  if (bold) return kBold;
  if (italic) return kItalic;
  return kRegular;
}

bool has_glyph(coretext::Font* font, uint32_t codepoint) {
  if (codepoint > 0x10FFFF) return false;
  std::array<uint16_t, 2> units{};
  size_t length = 1;
  // Codepoints above 0xFFFF are looked up as a UTF-16 surrogate pair. For U+1F600, v is 0xF600,
  // which gives 0xD83D and 0xDE00.
  if (codepoint >= 0x10000) {
    uint32_t v = codepoint - 0x10000;
    units = {static_cast<uint16_t>(0xD800 + (v >> 10)), static_cast<uint16_t>(0xDC00 + (v & 0x3FF))};
    length = 2;
  } else {
    units[0] = static_cast<uint16_t>(codepoint);
  }
  std::array<uint16_t, 2> glyphs{};
  return coretext::font_glyphs_for_characters(font, std::span(units).first(length),
                                              std::span(glyphs).first(length));
}

// Applies a parsed table to the verdict. A font without the table passes silently, a table that
// fails to parse is logged, and both leave the verdict as it was.
template <typename Table, typename Parse, typename Apply>
void table_verdict(coretext::Font* font, const char (&tag)[5], std::string_view name, Parse parse,
                   Apply apply) {
  coretext::Data* data = coretext::font_copy_table(font, coretext::font_tag(tag));
  if (data == nullptr) return;
  Result<Table> table = parse(coretext::data_bytes(data));
  // The bytes are gone before apply runs, so a Table must hold values and not views into them.
  coretext::data_release(data);
  if (!table) {
    log_warn(kScope, "error parsing {} table: {}", name, table.error());
    return;
  }
  apply(*table);
}

// Sources are read from weakest to strongest. The traits give a start, the two tables can turn a
// flag on but not off, and the variation axes set it either way: a wght axis at 400 clears bold
// even if a table claimed it.
Verdict style_verdict(const coretext::FontDescriptor* descriptor, coretext::Font* font) {
  uint32_t traits = coretext::font_descriptor_symbolic_traits(descriptor);
  Verdict v{.bold = (traits & coretext::kTraitBold) != 0, .italic = (traits & coretext::kTraitItalic) != 0};
  table_verdict<HeadTable>(font, "head", "head", head_table_parse, [&](const HeadTable& head) {
    if (head.mac_style & 1) v.bold = true;
    if (head.mac_style & 2) v.italic = true;
  });
  table_verdict<Os2Table>(font, "OS/2", "OS/2", os2_table_parse, [&](const Os2Table& os2) {
    if (os2.fs_selection & 1) v.italic = true;
    if (os2.fs_selection & (1u << 5)) v.bold = true;
  });
  bool seen_ital = false;
  for (const coretext::VariationAxis& axis : coretext::font_descriptor_variation_axes(descriptor)) {
    // An axis the descriptor does not set stands at its default.
    double value = coretext::font_descriptor_variation(descriptor, axis.tag).value_or(axis.default_value);
    if (axis.tag == coretext::font_tag("wght")) {
      // 600 is not yet bold, 700 is.
      v.bold = value > 600.0;
    } else if (axis.tag == coretext::font_tag("ital")) {
      v.italic = value > 0.5;
      seen_ital = true;
    } else if (axis.tag == coretext::font_tag("slnt") && !seen_ital) {
      v.italic = value <= -5.0;
    }
  }
  return v;
}

void score_style_name(DiscoveryScore& score, const DiscoveryQuery& query,
                      const coretext::FontDescriptor* descriptor) {
  std::optional<std::string> name = coretext::font_descriptor_style_name(descriptor);
  std::string_view style = name && name->size() < kStyleNameBuffer ? std::string_view(*name) : "";
  // A style named in the query replaces the flag-based list and is the single wanted name.
  std::span<const std::string_view> wanted =
      query.style ? std::span<const std::string_view>(&*query.style, 1) : wanted_by_flags(query.bold, query.italic);
  score.exact_style = equal_folded(style, wanted.front());
  size_t unexplained = style.size();
  for (std::string_view w : wanted) {
    // Each wanted name found takes its length off, and names may overlap. "Bold Oblique" has 12
    // characters; "bold" and "oblique" take 4 and 7, and the space left gives 254. In "Semibold
    // Italic", "bold italic" takes 11 of 15 and "bold" the last 4, so the minimum keeps "italic"
    // from wrapping the count below zero.
    if (contains_folded(style, w)) unexplained -= std::min(unexplained, w.size());
  }
  score.fuzzy_style = static_cast<uint8_t>(255 - unexplained);
}

}  // namespace

// Each flag sits above all lower fields together, so glyph count decides only between fonts equal
// in everything else.
uint32_t discovery_score_packed(const DiscoveryScore& score) {
  return (uint32_t{score.codepoint} << 28) | (uint32_t{score.monospace} << 27) |
         (uint32_t{score.exact_style} << 26) | (uint32_t{score.italic} << 25) |
         (uint32_t{score.bold} << 24) | (uint32_t{score.fuzzy_style} << 16) | score.glyph_count;
}

DiscoveryScore discovery_score(const DiscoveryQuery& query, const coretext::FontDescriptor* descriptor) {
  coretext::Font* font = coretext::font_create_with_descriptor(descriptor, 12);
  // Zero sorts below any font that can be made, because fuzzy_style is at least 128 for those.
  if (font == nullptr) return {};
  DiscoveryScore score;
  // Capped before narrowing, since 65536 would otherwise wrap to 0.
  score.glyph_count = static_cast<uint16_t>(std::min<size_t>(coretext::font_glyph_count(font), 65535));
  score.codepoint = query.codepoint != 0 && has_glyph(font, query.codepoint);
  Verdict verdict = style_verdict(descriptor, font);
  score.monospace = (coretext::font_descriptor_symbolic_traits(descriptor) & coretext::kTraitMonospace) != 0;
  // True for agreement and not for boldness: a regular font scores here when bold was not asked
  // for.
  score.bold = verdict.bold == query.bold;
  score.italic = verdict.italic == query.italic;
  score_style_name(score, query, descriptor);
  coretext::font_release(font);
  return score;
}

}  // namespace plinket::font
