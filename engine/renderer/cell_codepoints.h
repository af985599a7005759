// Classes of codepoints the cell rebuild treats apart: symbols (fitted to
// their cells, possibly spanning two), graphics elements (kept out of the
// minimum-contrast adjustment) and powerline glyphs (which stop the padding
// extension).
#pragma once

#include <cstdint>

namespace plinket::renderer {

bool cell_codepoint_is_symbol(uint32_t codepoint);
// Box drawing, block elements, powerline and legacy-computing symbols.
bool cell_codepoint_is_graphics(uint32_t codepoint);
bool cell_codepoint_is_powerline(uint32_t codepoint);

}  // namespace plinket::renderer
