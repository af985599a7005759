// Whether a cell lies inside a selection, as right-clicks and the link
// search ask it: a rectangle bounds every row by the same columns; a
// normal selection runs from its start column on the first row to its
// end column on the last, every column in between.
#pragma once

#include "engine/terminal/screen/selection.h"

namespace plinket::terminal {
struct Screen;
}

namespace plinket::runtime {

// Bounds are inclusive. The caller holds the terminal mutex.
bool selection_contains(const terminal::Selection& selection, const terminal::Screen& screen, terminal::Pin pin);

}  // namespace plinket::runtime
