// Selection scrolling: while the pointer drags a selection past the top or
// bottom of the surface, the io thread's timer ticks and each tick scrolls
// the viewport one row toward the drag.
#pragma once

namespace plinket::runtime {

struct Surface;

// One tick with a drag direction. A click that no longer belongs to the
// active screen is forgotten and the timer told to stop; otherwise the
// drag selection follows the text that moved under the pointer.
void surface_selection_scroll_step(Surface& surface);

}  // namespace plinket::runtime
