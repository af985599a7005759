/*
 * Answers questions about installed fonts through Core Text: a family's faces, its weight axis,
 * its line height and the list of families. The family lookups walk a preference list and let the
 * first installed family decide; the axis and the line height fall back to built-in values when
 * none is installed. Fonts, descriptors and tables are released by hand, including each descriptor
 * in a list of matches, so the loops over matches run to the end even after a hit.
 */
#include "OrvaneApp/settings/model/LoadedFontFace.h"

#include <unicode/uchar.h>
#include <unicode/ustring.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <iterator>
#include <set>
#include <span>

#include "OrvaneApp/base/DisplayText.h"
#include "platform/coretext/data.h"
#include "platform/coretext/font.h"
#include "platform/coretext/font_collection.h"

namespace orvane {
namespace {

namespace ct = coretext;

// Releases a font when it goes out of scope.
struct OwnedFont {
  // Must not be copied, since both copies would release the same font.
  ct::Font* font;
  ~OwnedFont() {
    if (font) ct::font_release(font);
  }
};

// Compares by Unicode case folding, so "Menlo" equals "MENLO" and accented letters fold too. The
// names are repaired first because the conversion to UTF-16 fails on malformed UTF-8.
bool sameIgnoringCase(std::string_view a, std::string_view b) {
  std::string left = DisplayText::repairedUtf8(a);
  std::string right = DisplayText::repairedUtf8(b);
  auto fold = [](const std::string& text) {
    // UTF-16 never needs more units than UTF-8 has bytes, so this size always suffices, with one
    // unit for the terminator. The resize below cuts it to the real length: a two-byte "é" becomes
    // one unit.
    std::u16string utf16(text.size() + 1, u'\0');
    int32_t length = 0;
    UErrorCode error = U_ZERO_ERROR;
    u_strFromUTF8(reinterpret_cast<UChar*>(utf16.data()), static_cast<int32_t>(utf16.size()), &length, text.data(),
                  static_cast<int32_t>(text.size()), &error);
    utf16.resize(U_SUCCESS(error) ? static_cast<size_t>(length) : 0);
    return utf16;
  };
  auto l = fold(left), r = fold(right);
  UErrorCode status = U_ZERO_ERROR;
  return u_strCaseCompare(reinterpret_cast<const UChar*>(l.data()), static_cast<int32_t>(l.size()),
                          reinterpret_cast<const UChar*>(r.data()), static_cast<int32_t>(r.size()),
                          U_FOLD_CASE_DEFAULT, &status) == 0 &&
         U_SUCCESS(status);
}

// A font of the family at a size, when that family is installed: the font
// service substitutes another family otherwise.
ct::Font* familyFont(std::string_view family, double size) {
  ct::Font* font = ct::font_create_with_name(family, size);
  if (!font) return nullptr;
  auto name = ct::font_copy_name(font, ct::FontName::family);
  // The caller owns only a font that is returned, so a substitute has to be released here.
  if (!name || !sameIgnoringCase(*name, family)) {
    ct::font_release(font);
    return nullptr;
  }
  return font;
}

// The family's face with the traits, or none when it has no such face.
ct::Font* styledFont(std::string_view family, double size, uint32_t traits) {
  ct::FontDescriptorAttributes attributes;
  attributes.family = family;
  attributes.symbolic_traits = traits;
  ct::FontDescriptor* query = ct::font_descriptor_create_with_attributes(attributes);
  if (!query) return nullptr;
  auto matches = ct::font_collection_matching_descriptors(query);
  ct::font_descriptor_release(query);
  if (!matches) return nullptr;
  ct::Font* font = nullptr;
  for (ct::FontDescriptor* match : *matches) {
    auto name = ct::font_descriptor_family_name(match);
    // Each requested trait must be present, but others may be too: a query for bold also accepts a
    // bold italic face.
    bool fits = name && sameIgnoringCase(*name, family) &&
                (ct::font_descriptor_symbolic_traits(match) & traits) == traits;
    // The first fitting match wins; later ones are only released.
    if (!font && fits) font = ct::font_create_with_descriptor(match, size);
    ct::font_descriptor_release(match);
  }
  return font;
}

struct ClassTrait {
  double weightClass;
  double trait;
};
// The normalised weights of the nine weight classes.
constexpr ClassTrait kWeightTraits[] = {{100, -0.8}, {200, -0.6}, {300, -0.4}, {400, 0},   {500, 0.23},
                                        {600, 0.3},  {700, 0.4},  {800, 0.56}, {900, 0.62}};

// The caller must make sure that at + 1 is inside the span. The bytes 0x01 0x90 give 400.
uint16_t bigEndian16(std::span<const uint8_t> bytes, size_t at) {
  return static_cast<uint16_t>((bytes[at] << 8) | bytes[at + 1]);
}

struct FaceTraits {
  double weight = 0;
  double width = 0;
};

// Weight and width from the face's OS/2 table; zero when it has none.
FaceTraits faceTraits(ct::FontDescriptor* descriptor) {
  FaceTraits traits;
  OwnedFont font{ct::font_create_with_descriptor(descriptor, 13)};
  if (!font.font) return traits;
  ct::Data* table = ct::font_copy_table(font.font, ct::font_tag("OS/2"));
  if (!table) return traits;
  auto bytes = ct::data_bytes(table);
  // Eight bytes reach just past the weight class at offset 4 and the width class at offset 6.
  // Width class 5 becomes 0, class 3 becomes -0.2 and class 9 becomes 0.4.
  if (bytes.size() >= 8) {
    traits.weight = LoadedFontFace::normalizedWeight(bigEndian16(bytes, 4));
    // Width classes run from 1 (ultra-condensed) to 9 (ultra-expanded).
    traits.width = (bigEndian16(bytes, 6) - 5) / 10.0;
  }
  ct::data_release(table);
  return traits;
}

}  // namespace

// Interpolates linearly between table rows and clamps outside them. 450 lies halfway between 400
// (0) and 500 (0.23) and gives 0.115; below 100 gives -0.8, above 900 gives 0.62.
double LoadedFontFace::normalizedWeight(double weightClass) {
  if (weightClass <= kWeightTraits[0].weightClass) return kWeightTraits[0].trait;
  for (size_t i = 1; i < std::size(kWeightTraits); ++i) {
    const auto& low = kWeightTraits[i - 1];
    const auto& high = kWeightTraits[i];
    if (weightClass <= high.weightClass)
      return low.trait + (high.trait - low.trait) * (weightClass - low.weightClass) / (high.weightClass - low.weightClass);
  }
  return kWeightTraits[std::size(kWeightTraits) - 1].trait;
}

// Uses the first family that has faces and keeps only those as wide as its regular face, so
// condensed or expanded cuts do not mix with the normal ones.
std::vector<LoadedFontFace::FamilyFace> LoadedFontFace::familyFaces(const std::vector<std::string>& families) {
  for (const auto& family : families) {
    if (family.empty()) continue;
    ct::FontDescriptorAttributes attributes;
    attributes.family = family;
    ct::FontDescriptor* query = ct::font_descriptor_create_with_attributes(attributes);
    if (!query) continue;
    auto matches = ct::font_collection_matching_descriptors(query);
    ct::font_descriptor_release(query);
    if (!matches) continue;
    struct Face {
      FamilyFace face;
      double width;
    };
    std::vector<Face> faces;
    for (ct::FontDescriptor* match : *matches) {
      auto name = ct::font_descriptor_family_name(match);
      auto style = ct::font_descriptor_style_name(match);
      if (name && style && sameIgnoringCase(*name, family)) {
        auto traits = faceTraits(match);
        bool italic = (ct::font_descriptor_symbolic_traits(match) & ct::kTraitItalic) != 0;
        faces.push_back({{*style, traits.weight, italic}, traits.width});
      }
      ct::font_descriptor_release(match);
    }
    if (faces.empty()) continue;
    // The upright face whose weight is nearest 0, which is class 400; on a tie the earlier match
    // stays. A family without upright faces is measured against width 0.
    const Face* regular = nullptr;
    for (const auto& f : faces)
      if (!f.face.italic && (!regular || std::fabs(f.face.weight) < std::fabs(regular->face.weight))) regular = &f;
    double regularWidth = regular ? regular->width : 0;
    // Neighbouring width classes differ by 0.1, so a tolerance of 0.01 absorbs rounding yet admits
    // a single class.
    std::vector<FamilyFace> out;
    for (const auto& f : faces)
      if (std::fabs(f.width - regularWidth) < 0.01) out.push_back(f.face);
    return out;
  }
  return {};
}

std::string_view LoadedFontFace::title(Style style) {
  // Indexed by the numeric value of Style, so the order must follow the enum; styleNamed admits
  // only 0 to 3 for the same reason.
  static constexpr std::string_view kTitles[] = {"Regular", "Bold", "Italic", "Bold italic"};
  return kTitles[static_cast<int>(style)];
}

std::optional<LoadedFontFace::Style> LoadedFontFace::styleNamed(int32_t rawValue) {
  if (rawValue < 0 || rawValue > 3) return std::nullopt;
  return static_cast<Style>(rawValue);
}

LoadedFontFace::Axis LoadedFontFace::builtinWeightAxis(Style style) {
  bool bold = style == Style::bold || style == Style::boldItalic;
  return {"wght", 100, 400, 800, bold ? 700.0 : 400.0};
}

// Takes the highest byte first: 0x77676874 becomes "wght". The bytes need not be valid UTF-8,
// hence the repair.
std::string LoadedFontFace::tag(uint32_t identifier) {
  std::string bytes = {static_cast<char>(identifier >> 24), static_cast<char>(identifier >> 16),
                       static_cast<char>(identifier >> 8), static_cast<char>(identifier)};
  return DisplayText::repairedUtf8(bytes);
}

// The first installed family settles the answer. If it lacks the styled face or a wght axis the
// result is none, and later families are not tried; the built-in axis is returned only when no
// listed family is installed.
std::optional<LoadedFontFace::Axis> LoadedFontFace::weightAxis(const std::vector<std::string>& families, Style style) {
  for (const auto& family : families) {
    if (family.empty()) continue;
    // Loaded even for a bold or italic style, because it is what shows that the family is
    // installed.
    OwnedFont regular{familyFont(family, 13)};
    if (!regular.font) continue;
    uint32_t traits = 0;
    if (style == Style::bold || style == Style::boldItalic) traits |= ct::kTraitBold;
    if (style == Style::italic || style == Style::boldItalic) traits |= ct::kTraitItalic;
    OwnedFont styled{traits ? styledFont(family, 13, traits) : nullptr};
    ct::Font* font = traits ? styled.font : regular.font;
    if (!font) return std::nullopt;
    ct::FontDescriptor* descriptor = ct::font_copy_font_descriptor(font);
    if (!descriptor) return std::nullopt;
    std::optional<Axis> found;
    for (const auto& axis : ct::font_descriptor_variation_axes(descriptor)) {
      if (axis.tag != ct::font_tag("wght")) continue;
      // When the font reports no value for the axis, it stands at the axis default.
      double value = ct::font_variation(font, axis.tag).value_or(axis.default_value);
      found = Axis{tag(axis.tag), axis.minimum, axis.default_value, axis.maximum, value};
      break;
    }
    // The loop above leaves by break rather than return so that this release is reached.
    ct::font_descriptor_release(descriptor);
    return found;
  }
  return builtinWeightAxis(style);
}

double LoadedFontFace::lineHeight(const std::vector<std::string>& families) {
  for (const auto& family : families) {
    if (family.empty()) continue;
    // Measured at size 1000 and divided by it, the height becomes a multiple of the font size: 900
    // + 200 + 0 gives 1.1.
    OwnedFont font{familyFont(family, 1000)};
    if (!font.font) continue;
    return (ct::font_ascent(font.font) + ct::font_descent(font.font) + ct::font_leading(font.font)) / 1000;
  }
  return builtinLineHeight;
}

FontFamilies FontFamilies::installed() {
  FontFamilies out;
  ct::FontDescriptor* query = ct::font_descriptor_create_with_attributes({});
  if (!query) return out;
  auto matches = ct::font_collection_matching_descriptors(query);
  ct::font_descriptor_release(query);
  if (!matches) return out;
  // A family turns up once for each of its faces, and the sets reduce that to one name. One
  // fixed-pitch face is enough to list the family as monospaced.
  std::set<std::string> all;
  std::set<std::string> monospaced;
  for (ct::FontDescriptor* match : *matches) {
    if (auto family = ct::font_descriptor_family_name(match)) {
      all.insert(*family);
      const uint32_t traits = ct::font_descriptor_symbolic_traits(match);
      // An emoji font's pictures are fixed-pitch too; no text is set in it.
      if ((traits & ct::kTraitMonospace) && !(traits & ct::kTraitColorGlyphs)) monospaced.insert(*family);
    }
    ct::font_descriptor_release(match);
  }
  // std::set orders by character code, as the lists want.
  out.all.assign(all.begin(), all.end());
  out.monospaced.assign(monospaced.begin(), monospaced.end());
  return out;
}

namespace {

// Makes "JetBrains Mono" and "jetbrainsmono" the same key. The unsigned char matters: tolower is
// undefined for negative values, which UTF-8 bytes could otherwise be.
std::string familyKey(std::string_view name) {
  std::string key;
  for (unsigned char c : name)
    if (c != ' ' && c != '\t') key.push_back(static_cast<char>(std::tolower(c)));
  return key;
}

std::vector<std::string> familyLines(std::string_view text) {
  std::vector<std::string> lines;
  while (!text.empty()) {
    // Without a further newline find gives npos, and the minimum turns that into the end of the
    // text. The same guard below keeps remove_prefix from going past the end after the last line.
    const size_t end = std::min(text.find('\n'), text.size());
    if (auto line = trimBlanks(text.substr(0, end)); !line.empty()) lines.emplace_back(line);
    text.remove_prefix(std::min(end + 1, text.size()));
  }
  return lines;
}

}  // namespace

bool FontFamilies::isKey(std::string_view key) { return std::ranges::find(keys, key) != std::end(keys); }

// Families already in the current setting count as known, so a font that has since been removed
// does not block an edit that keeps it. The name comes back as written, not as its key.
std::optional<std::string> FontFamilies::firstMissing(std::string_view chosen, std::string_view current) const {
  std::set<std::string> known;
  for (const auto& family : all) known.insert(familyKey(family));
  for (const auto& family : familyLines(current)) known.insert(familyKey(family));
  for (const auto& family : familyLines(chosen))
    if (!known.contains(familyKey(family))) return family;
  return std::nullopt;
}

std::string FontFamilies::missingMessage(std::string_view family) {
  return "The font family " + std::string(family) + " is not installed.";
}

}  // namespace orvane
