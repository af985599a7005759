#include "engine/config/values/font_codepoint_map.h"

#include <algorithm>

#include "engine/config/values/text_copy.h"
#include "engine/config/values/text_trim.h"

namespace plinket::config {

namespace {

// An absent text (null data) stays absent.
Result<std::string_view> copy_present(const Allocator& arena, std::string_view text) {
  if (text.data() == nullptr) return text;
  return text_copy(arena, text);
}

Result<DiscoveryQuery> clone_descriptor(const DiscoveryQuery& descriptor, std::string_view family,
                                        const Allocator& arena) {
  DiscoveryQuery copy = descriptor;
  copy.family = family;
  auto style = copy_present(arena, descriptor.style);
  if (!style) return fail(style.error());
  copy.style = *style;
  if (!descriptor.variations.empty()) {
    std::span<FontVariation> variations = arena.alloc_array<FontVariation>(descriptor.variations.size());
    if (variations.empty()) return fail(Error::OutOfMemory);
    std::copy(descriptor.variations.begin(), descriptor.variations.end(), variations.begin());
    copy.variations = variations;
  }
  return copy;
}

}  // namespace

Result<FontCodepointMap> font_codepoint_map_clone(const FontCodepointMap& map, const Allocator& arena) {
  FontCodepointMap copy;
  if (auto room = list_reserve(copy, arena, map.count); !room) return fail(room.error());
  std::string_view source_family;
  std::string_view family;
  for (const FontCodepointEntry& entry : map.span()) {
    if (copy.count == 0 || entry.descriptor.family.data() != source_family.data()) {
      auto copied = copy_present(arena, entry.descriptor.family);
      if (!copied) return fail(copied.error());
      source_family = entry.descriptor.family;
      family = *copied;
    }
    auto descriptor = clone_descriptor(entry.descriptor, family, arena);
    if (!descriptor) return fail(descriptor.error());
    copy[copy.count++] = FontCodepointEntry{entry.range, *descriptor};
  }
  return copy;
}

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
