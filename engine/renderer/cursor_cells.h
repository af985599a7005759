// The rebuild's last steps: where the input method's preedit is drawn and
// which cells it hides, the cursor's quad (a sprite, or the lock symbol from
// a font), the uniforms that recolour the text under a block cursor, and the
// preedit's own glyphs with their underline.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "engine/base/allocator.h"
#include "engine/base/error.h"
#include "engine/font/shared_grid.h"
#include "engine/renderer/cell_rebuild.h"
#include "engine/renderer/glyph.h"
#include "engine/terminal/render/render_state.h"

namespace plinket::renderer {

// A preedit that fits is drawn from the cursor on; one that does not is
// drawn from its first entry that still fits, ending in the last column.
PreeditRange cursor_cells_preedit_range(uint16_t cursor_x, uint16_t cursor_y, uint16_t columns,
                                        std::span<const PreeditEntry> preedit);

// The glyph of a codepoint in the regular face that has it; none when no
// face or glyph has it. Errors: SpecialHasNoFace, IndexOutOfBounds and those
// of the lookup and of rendering.
Result<std::optional<Glyph>> cursor_cells_glyph(font::SharedGrid& grid, const Allocator& allocator,
                                                uint32_t codepoint, const RenderOptions& options);

// The cursor quad and uniforms, then the preedit cells. Failures are logged
// and leave the quad or cell out.
void cursor_cells_build(CellRebuild& rebuild, const terminal::RenderState& state, const CellRebuildInput& input,
                        std::optional<PreeditRange> preedit);

}  // namespace plinket::renderer
