// The link under a moving pointer: when the pointer enters another cell
// (or leaves a link), the link there is looked up and the host told:
// the `pointer` shape and, as "link-previews" says, the link's URL on
// entry; the program's own shape and an empty URL on leaving. The renderer
// is given the cell to highlight. Called with the terminal mutex held.
#pragma once

#include "engine/base/error.h"
#include "engine/runtime/surface.h"

namespace plinket::runtime {

// x and y in surface pixels; `cell` the viewport cell under them;
// `was_over` whether the pointer was over a link before this move (the
// caller has cleared the surface's flag).
Result<void> surface_link_hover(Surface& surface, float x, float y, ViewportCell cell, bool was_over);

}  // namespace plinket::runtime
