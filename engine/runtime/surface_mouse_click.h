// Click counting: a left press continues the click sequence when it comes
// within "click-repeat-interval" of the previous press, within one cell
// width of the sequence's first press and on the same screen. The second
// press selects a word (or the configured link there), the third a line,
// or with super the command's output; a fourth stays at lines.
#pragma once

#include "engine/base/error.h"

namespace plinket::runtime {

struct Surface;

// At the pointer's last position; takes the terminal mutex. A press off
// the grid does nothing. OutOfMemory when the press cell cannot be tracked.
Result<void> surface_mouse_click(Surface& surface);

}  // namespace plinket::runtime
