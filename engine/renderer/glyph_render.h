// Glyphs into a grid's atlases: the cache lookup under the grid's shared
// lock, and on a miss, under its exclusive lock, the choice of atlas, the
// drawing of a face glyph (fitted to its cells, pixel-aligned, thickened) or
// of a sprite (drawn on a padded canvas, then trimmed) and the bitmap's
// placement, doubling the atlas once when it is full.
#pragma once

#include <cstdint>

#include "engine/base/allocator.h"
#include "engine/base/error.h"
#include "engine/font/collection.h"
#include "engine/font/shared_grid.h"
#include "engine/renderer/glyph.h"

namespace plinket::renderer {

// Font index kSpriteFontIndex draws the codepoint `glyph_index` as a sprite.
// `allocator` is the grid's. A failure caches nothing, so the next call
// tries again. Errors: OutOfMemory, IndexOutOfBounds, AtlasFull,
// InvalidAtlasFormat, InvalidWidth, InvalidHeight, those of sprite drawing.
Result<Glyph> grid_render_glyph(font::SharedGrid& grid, const Allocator& allocator, font::FontIndex font_index,
                                uint32_t glyph_index, const RenderOptions& options);

// Draws one glyph into the atlas, the caller holding the grid's exclusive
// lock. Same errors, AtlasFull left to the caller.
Result<Glyph> face_render_glyph(font::Collection& collection, const Allocator& allocator, font::Atlas& atlas,
                                font::FontIndex font_index, uint32_t glyph_index, const RenderOptions& options);

// Whether the grid draws the glyph of that face in colour. Errors:
// IndexOutOfBounds and those of loading the face.
Result<bool> grid_glyph_is_color(font::Collection& collection, font::FontIndex font_index, uint32_t glyph_index);

}  // namespace plinket::renderer
