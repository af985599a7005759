// Matching a query descriptor against the installed fonts, as CoreText's font
// collections do: Fontconfig lists the fonts, then the character and the
// wanted traits filter them.
#pragma once

#include <optional>
#include <vector>

#include "platform/coretext/font_descriptor.h"

namespace orvane::coretext {

// Each match retained for the caller, in no particular order; none when
// memory runs out. The query's size filters nothing.
std::optional<std::vector<FontDescriptor*>> font_collection_matching_descriptors(
    const FontDescriptor* query);

}  // namespace orvane::coretext
