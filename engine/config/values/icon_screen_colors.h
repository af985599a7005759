// The screen colours of the generated application icon: up to 64 colours.
#pragma once

#include "engine/base/error.h"
#include "engine/config/color.h"
#include "engine/config/values/list.h"
#include "engine/config/values/value_text.h"

namespace plinket::config {

inline constexpr size_t kIconScreenColorsMax = 64;

// Replaces the list with the colours of a comma list (empty pieces
// skipped). Absent or empty: ValueRequired; a bad colour, a 65th colour or
// no colour at all: InvalidValue, possibly after the list was emptied.
Result<void> parse_icon_screen_colors(List<Rgb>& list, const Allocator& arena, ValueText text);

}  // namespace plinket::config
