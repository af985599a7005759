// The per-range font overrides of the configuration, as the fonts keep
// them: a deep copy that owns its family and style texts and variation
// lists, so a grid's map outlives the configuration it came from.
#pragma once

#include "engine/base/allocator.h"
#include "engine/base/error.h"
#include "engine/config/values/font_codepoint_map.h"

namespace plinket::font {

using CodepointMap = config::FontCodepointMap;

// Texts are copied with a terminating NUL. Errors: OutOfMemory, with
// nothing left allocated.
Result<CodepointMap> codepoint_map_clone(const CodepointMap& map, Allocator allocator);
// Frees a map made by codepoint_map_clone.
void codepoint_map_deinit(CodepointMap& map, Allocator allocator);

}  // namespace plinket::font
