#include <string>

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
  FontDescriptor* descriptor = detail::descriptor_create(match, nullptr, {});
  if (descriptor == nullptr) return nullptr;
  Font* font = font_create_with_descriptor(descriptor, size);
  font_descriptor_release(descriptor);
  return font;
}

}  // namespace orvane::coretext
