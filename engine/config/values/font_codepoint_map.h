// `font-codepoint-map`: codepoint ranges forced to a named font family, in
// the order given; the fonts choose among overlapping entries.
#pragma once

#include "engine/base/error.h"
#include "engine/config/values/codepoint_range.h"
#include "engine/config/values/discovery_query.h"
#include "engine/config/values/list.h"
#include "engine/config/values/value_text.h"

namespace plinket::config {

struct FontCodepointEntry {
  CodepointRange range;
  DiscoveryQuery descriptor;
};

using FontCodepointMap = List<FontCodepointEntry>;

// RANGES=FAMILY, both trimmed of blanks; the family may be empty, and all
// ranges of one value share one NUL-terminated copy of it. Appends one
// entry per range; on a bad range the entries before it stay. Absent:
// ValueRequired; no "=": InvalidValue.
Result<void> parse_font_codepoint_map(FontCodepointMap& map, const Allocator& arena, ValueText text);

// A copy in `arena`: the entries, their family and style texts and their
// variations; entries that shared a family text share its copy.
Result<FontCodepointMap> font_codepoint_map_clone(const FontCodepointMap& map, const Allocator& arena);

}  // namespace plinket::config
