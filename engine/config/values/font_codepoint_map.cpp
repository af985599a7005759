#include "engine/config/values/font_codepoint_map.h"

#include "engine/config/values/text_copy.h"
#include "engine/config/values/text_trim.h"

namespace plinket::config {

Result<void> parse_font_codepoint_map(FontCodepointMap& map, const Allocator& arena, ValueText text) {
  if (!text) return fail(Error::ValueRequired);
  size_t equals = text->find('=');
  if (equals == std::string_view::npos) return fail(Error::InvalidValue);
  auto family = text_copy(arena, text_trim_blanks(text->substr(equals + 1)));
  if (!family) return fail(family.error());
  DiscoveryQuery descriptor;
  descriptor.family = *family;
  return codepoint_ranges_append(map, arena, text_trim_blanks(text->substr(0, equals)),
                                 [&](CodepointRange range) { return FontCodepointEntry{range, descriptor}; });
}

}  // namespace plinket::config
