// A copy of a run of a screen's rows as a screen of its own: the cells with
// their styles, graphemes and hyperlinks, in a page list with pools of its
// own, so that the copy lives on while the original changes.
#pragma once

#include <optional>

#include "engine/base/allocator.h"
#include "engine/base/error.h"
#include "engine/terminal/page/point.h"
#include "engine/terminal/screen/screen.h"

namespace plinket::terminal {

// The rows from `top`'s row through `bottom`'s row, or without `bottom`
// through the last row of `top`'s coordinate space (so a viewport top
// gives the viewport's rows); they become the copy's active area, its
// cursor at its top-left corner. `allocator` keeps the copy's bookkeeping;
// its pages come from the screen's page allocator. InvalidValue for a point
// outside the screen or a bottom above the top; OutOfMemory leaves nothing
// behind. The copy is released with screen_deinit.
Result<Screen> screen_clone(const Screen& screen, Allocator allocator, Point top,
                            std::optional<Point> bottom = std::nullopt);

}  // namespace plinket::terminal
