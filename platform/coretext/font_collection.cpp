/*
 * Answers a font query in two stages. Fontconfig first lists the scalable faces with the query's
 * family and style; the loop then drops whole variable fonts, faces lacking a wanted character or
 * trait, and Type 1 faces with a twin in another format. Survivors become descriptors that the
 * caller has to release. An empty vector means that nothing matched, whereas nullopt means that
 * the listing or a descriptor could not be made.
 */
#include "platform/coretext/font_collection.h"

#include "platform/coretext/font_internal.h"

#include <set>
#include <string>
#include <string_view>
#include <utility>

namespace orvane::coretext {

namespace {

// The colour trait is not among these, so a query that asks for it is not narrowed by it.
constexpr uint32_t kFilteredTraits = kTraitItalic | kTraitBold | kTraitMonospace;

bool pattern_copy_string(FcPattern* to, const FcPattern* from, const char* object) {
  FcChar8* value = nullptr;
  // A property the query lacks counts as success: left out of the listing pattern, it puts no
  // limit on the fonts. Only its first value is carried over.
  if (FcPatternGetString(from, object, 0, &value) != FcResultMatch) return true;
  return FcPatternAddString(to, object, value);
}

// A variable font's whole-font pattern stands beside its default and named
// instances, which are the ones to offer.
bool is_whole_variable_font(const FcPattern* pattern) {
  FcBool variable = FcFalse;
  return FcPatternGetBool(pattern, FC_VARIABLE, 0, &variable) == FcResultMatch && variable;
}

// Without wanted characters each font passes; with them, a font that lists no character set fails.
// A query for A and B rejects a font that has just A.
bool covers(const FcPattern* pattern, const FcCharSet* wanted) {
  if (wanted == nullptr) return true;
  FcCharSet* set = nullptr;
  if (FcPatternGetCharSet(pattern, FC_CHARSET, 0, &set) != FcResultMatch) return false;
  return FcCharSetIsSubset(wanted, set);
}

bool is_type1(const FcPattern* pattern) {
  FcChar8* format = nullptr;
  // The result is tested first, since `format` stays null when the property is missing and can't
  // be made into a string_view.
  return FcPatternGetString(pattern, FC_FONTFORMAT, 0, &format) == FcResultMatch &&
         std::string_view(reinterpret_cast<const char*>(format)) == "Type 1";
}

using FaceName = std::pair<std::string, std::string>;

FaceName face_name(const FcPattern* pattern) {
  FcChar8* family = nullptr;
  FcChar8* style = nullptr;
  FcPatternGetString(pattern, FC_FAMILY, 0, &family);
  FcPatternGetString(pattern, FC_STYLE, 0, &style);
  // A missing family or style becomes an empty string, so two faces that lack both names compare
  // equal.
  auto text = [](const FcChar8* s) { return s ? std::string(reinterpret_cast<const char*>(s)) : std::string(); };
  return {text(family), text(style)};
}

// Fonts such as the URW base set are installed both as Type 1 and as
// OpenType files that score alike; the Type 1 twin carries no weight tables
// and can't be shaped, so the OpenType one is the face to offer.
std::set<FaceName> faces_with_outline_files(const FcFontSet* fonts) {
  std::set<FaceName> names;
  for (int i = 0; i < fonts->nfont; ++i) {
    if (!is_type1(fonts->fonts[i])) names.insert(face_name(fonts->fonts[i]));
  }
  return names;
}

void release_all(std::vector<FontDescriptor*>& descriptors) {
  for (FontDescriptor* d : descriptors) font_descriptor_release(d);
  descriptors.clear();
}

}  // namespace

std::optional<std::vector<FontDescriptor*>> font_collection_matching_descriptors(
    const FontDescriptor* query) {
  FcPattern* listing = FcPatternCreate();
  if (listing == nullptr) return std::nullopt;
  bool ok = pattern_copy_string(listing, query->pattern, FC_FAMILY) &&
            pattern_copy_string(listing, query->pattern, FC_STYLE) &&
            FcPatternAddBool(listing, FC_SCALABLE, FcTrue);
  // Listed patterns carry just the properties named here, so each one the filters read has to be
  // included. Without FC_CHARSET, covers would reject each font once a character is wanted.
  FcObjectSet* objects = FcObjectSetBuild(FC_FILE, FC_INDEX, FC_FAMILY, FC_STYLE, FC_SLANT, FC_WEIGHT,
                                          FC_SPACING, FC_COLOR, FC_CHARSET, FC_VARIABLE,
                                          FC_FONTFORMAT, nullptr);
  // A null configuration means Fontconfig's current one.
  FcFontSet* fonts = ok && objects != nullptr ? FcFontList(nullptr, listing, objects) : nullptr;
  FcPatternDestroy(listing);
  if (objects != nullptr) FcObjectSetDestroy(objects);
  if (fonts == nullptr) return std::nullopt;

  // Stays null when the query names no characters, which covers takes as no limit. The set belongs
  // to the query's pattern and isn't freed here.
  FcCharSet* wanted_characters = nullptr;
  FcPatternGetCharSet(query->pattern, FC_CHARSET, 0, &wanted_characters);
  uint32_t wanted_traits = detail::pattern_traits(query->pattern) & kFilteredTraits;

  // Gathered from the whole list before the loop, because a Type 1 face may be listed ahead of its
  // twin.
  std::set<FaceName> outline_faces = faces_with_outline_files(fonts);
  std::vector<FontDescriptor*> matches;
  for (int i = 0; i < fonts->nfont; ++i) {
    FcPattern* pattern = fonts->fonts[i];
    if (is_whole_variable_font(pattern) || !covers(pattern, wanted_characters)) continue;
    if (is_type1(pattern) && outline_faces.contains(face_name(pattern))) continue;
    // The wanted traits must be present but extra ones don't matter: a query for bold also returns
    // bold italic faces.
    if ((detail::pattern_traits(pattern) & wanted_traits) != wanted_traits) continue;
    // The font set owns its patterns and is destroyed below, so the descriptor's pattern needs a
    // reference of its own to outlive it.
    FcPatternReference(pattern);
    FontDescriptor* descriptor = detail::descriptor_create(pattern, nullptr, {});
    if (descriptor == nullptr) {
      // No partial result is returned: the descriptors made so far are released along with the
      // list.
      release_all(matches);
      FcFontSetDestroy(fonts);
      return std::nullopt;
    }
    matches.push_back(descriptor);
  }
  FcFontSetDestroy(fonts);
  return matches;
}

}  // namespace orvane::coretext
