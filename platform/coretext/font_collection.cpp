#include "platform/coretext/font_collection.h"

#include "platform/coretext/font_internal.h"

namespace orvane::coretext {

namespace {

constexpr uint32_t kFilteredTraits = kTraitItalic | kTraitBold | kTraitMonospace;

bool pattern_copy_string(FcPattern* to, const FcPattern* from, const char* object) {
  FcChar8* value = nullptr;
  if (FcPatternGetString(from, object, 0, &value) != FcResultMatch) return true;
  return FcPatternAddString(to, object, value);
}

// A variable font's whole-font pattern stands beside its default and named
// instances, which are the ones to offer.
bool is_whole_variable_font(const FcPattern* pattern) {
  FcBool variable = FcFalse;
  return FcPatternGetBool(pattern, FC_VARIABLE, 0, &variable) == FcResultMatch && variable;
}

bool covers(const FcPattern* pattern, const FcCharSet* wanted) {
  if (wanted == nullptr) return true;
  FcCharSet* set = nullptr;
  if (FcPatternGetCharSet(pattern, FC_CHARSET, 0, &set) != FcResultMatch) return false;
  return FcCharSetIsSubset(wanted, set);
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
  FcObjectSet* objects = FcObjectSetBuild(FC_FILE, FC_INDEX, FC_FAMILY, FC_STYLE, FC_SLANT, FC_WEIGHT,
                                          FC_SPACING, FC_COLOR, FC_CHARSET, FC_VARIABLE, nullptr);
  FcFontSet* fonts = ok && objects != nullptr ? FcFontList(nullptr, listing, objects) : nullptr;
  FcPatternDestroy(listing);
  if (objects != nullptr) FcObjectSetDestroy(objects);
  if (fonts == nullptr) return std::nullopt;

  FcCharSet* wanted_characters = nullptr;
  FcPatternGetCharSet(query->pattern, FC_CHARSET, 0, &wanted_characters);
  uint32_t wanted_traits = detail::pattern_traits(query->pattern) & kFilteredTraits;

  std::vector<FontDescriptor*> matches;
  for (int i = 0; i < fonts->nfont; ++i) {
    FcPattern* pattern = fonts->fonts[i];
    if (is_whole_variable_font(pattern) || !covers(pattern, wanted_characters)) continue;
    if ((detail::pattern_traits(pattern) & wanted_traits) != wanted_traits) continue;
    FcPatternReference(pattern);
    FontDescriptor* descriptor = detail::descriptor_create(pattern, nullptr, {});
    if (descriptor == nullptr) {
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
