/*
 * Asks Fontconfig for installed fonts, by family name or by a codepoint that another font must
 * cover. Both functions build a pattern, run the configuration's substitutions and then the
 * defaults, as Fontconfig requires before matching, and wrap the result in a descriptor. The query
 * pattern is destroyed on every path once it exists.
 */
#include <string>
#include <utility>

#include "platform/coretext/font.h"
#include "platform/coretext/font_internal.h"

namespace orvane::coretext {

Font* font_create_with_name(std::string_view name, double size) {
  FcPattern* pattern = FcPatternCreate();
  if (pattern == nullptr) return nullptr;
  const std::string family(name);
  FcPattern* match = nullptr;
  if (FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str())) &&
      FcConfigSubstitute(nullptr, pattern, FcMatchPattern)) {
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    match = FcFontMatch(nullptr, pattern, &result);
  }
  FcPatternDestroy(pattern);
  // Takes over `match`, null or not. Fontconfig picks the nearest font, so the family may differ
  // from `name`.
  FontDescriptor* descriptor = detail::descriptor_create(match, nullptr, {});
  if (descriptor == nullptr) return nullptr;
  Font* font = font_create_with_descriptor(descriptor, size);
  font_descriptor_release(descriptor);
  return font;
}

FontDescriptor* font_copy_fallback_descriptor(const Font* font, uint32_t codepoint) {
  FcPattern* pattern = FcPatternCreate();
  if (pattern == nullptr) return nullptr;
  bool ok = true;
  for (auto [object, name] : {std::pair{FC_FAMILY, FontName::family}, std::pair{FC_STYLE, FontName::style}}) {
    std::optional<std::string> text = font_copy_name(font, name);
    if (ok && text) ok = FcPatternAddString(pattern, object, reinterpret_cast<const FcChar8*>(text->c_str()));
  }
  FcFontSet* sorted = nullptr;
  if (ok && FcConfigSubstitute(nullptr, pattern, FcMatchPattern)) {
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    sorted = FcFontSort(nullptr, pattern, FcFalse, nullptr, &result);
  }
  FcPatternDestroy(pattern);
  if (sorted == nullptr) return nullptr;
  FcPattern* chosen = nullptr;
  // The list is sorted by closeness to the font's family and style, so the first font with the
  // character is the best one.
  for (int i = 0; i < sorted->nfont && chosen == nullptr; ++i) {
    FcCharSet* characters = nullptr;
    if (FcPatternGetCharSet(sorted->fonts[i], FC_CHARSET, 0, &characters) == FcResultMatch &&
        FcCharSetHasChar(characters, codepoint)) {
      // The set owns its patterns, so the chosen one must be duplicated before the set is
      // destroyed.
      chosen = FcPatternDuplicate(sorted->fonts[i]);
    }
  }
  FcFontSetDestroy(sorted);
  return detail::descriptor_create(chosen, nullptr, {});
}

}  // namespace orvane::coretext
