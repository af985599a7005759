// Moving cells between rows of one page: the cells take their grapheme and
// hyperlink entries along, and the destination row's hint flags and prompt
// mark follow what it received.
#pragma once

#include <cstdint>

#include "engine/terminal/page/page.h"

namespace plinket::terminal {

// Moves cells [src_x, src_x + count) of one row to [dst_x, dst_x + count)
// of another row of the same page (the runs must not overlap), moving their
// grapheme and hyperlink entries with them; the source run is left zero.
void page_move_cells(Page& page, Row& source, uint32_t src_x, Row& destination, uint32_t dst_x, uint32_t count);

}  // namespace plinket::terminal
