// Whether a collection entry's face draws a codepoint, and in which
// presentation: a deferred face answers by its font's colour trait, a loaded
// face by the colour tables of the glyph itself.
#pragma once

#include <cstdint>

#include "engine/font/collection.h"

namespace plinket::font {

enum class Presentation : uint8_t { text, emoji };
enum class PresentationMode : uint8_t { explicit_, default_, any };

// Whether the face draws the glyph from its colour tables (sbix, CBDT, SVG).
bool face_glyph_is_colour(const Face& face, uint16_t glyph);

// An alias answers for its target.
bool face_has_codepoint(const CollectionEntry& entry, uint32_t codepoint, PresentationMode mode,
                        Presentation presentation);

}  // namespace plinket::font
