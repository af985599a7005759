// Which face draws a codepoint in a style and presentation: a codepoint-map
// override, the sprite face, the collection's faces of the style, the
// regular faces, or a font found on the system, which then joins the
// collection. Problems are logged and the search goes on; none means no
// face has the codepoint.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "engine/base/allocator.h"
#include "engine/base/error.h"
#include "engine/config/values/list.h"
#include "engine/font/codepoint_map.h"
#include "engine/font/collection.h"
#include "engine/font/discovery.h"
#include "engine/font/face_codepoint.h"
#include "engine/font/sprite/sprite_face.h"

namespace plinket::font {

// The outcome of looking up one codepoint-map font: an index or no font.
struct DescriptorCacheEntry {
  uint64_t hash = 0;
  bool found = false;
  FontIndex index = 0;
};

struct CodepointResolver {
  Collection collection;
  bool discovery = true;
  std::optional<CodepointMap> codepoint_map;
  config::List<DescriptorCacheEntry> descriptor_cache;
  std::optional<SpriteFace> sprite_face;
  std::array<bool, kFaceStyleCount> styles{true, true, true, true};
};

// Never fails.
std::optional<FontIndex> codepoint_resolver_get_index(CodepointResolver& resolver, Allocator allocator,
                                                      uint32_t codepoint, FaceStyle style,
                                                      std::optional<Presentation> presentation);
void codepoint_resolver_deinit(CodepointResolver& resolver, Allocator allocator);

}  // namespace plinket::font
