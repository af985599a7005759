// Stand-in artwork for the six icons until drawn artwork is added: a prompt
// ("> _") in each icon's own palette and manner (strokes, square pixels,
// braille dots, a phosphor screen). The build writes them as the helper's
// AppIcons/*.png; real artwork of the same names replaces them unchanged.
#pragma once

#include <optional>

#include "dock-tile-plugin/AppIcon.h"
#include "dock-tile-plugin/Image.h"

namespace orvane::docktile {

// Square artwork of the given side.
std::optional<Image> placeholderArtwork(AppIcon icon, int side);

}  // namespace orvane::docktile
