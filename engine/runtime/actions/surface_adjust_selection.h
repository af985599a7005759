// Moving the end of the selection from the keyboard (adjust_selection):
// by a cell with text, a row, a page, to the ends of the line or of the
// screen. The viewport follows the end when it leaves the screen's view.
#pragma once

#include "engine/base/error.h"
#include "engine/input/action.h"
#include "engine/terminal/page/pin.h"

namespace plinket::terminal {
struct Screen;
}

namespace plinket::runtime {

struct Surface;

// Where the end goes on `screen`; the caller holds the terminal mutex.
terminal::Pin selection_adjusted_end(const terminal::Screen& screen, terminal::Pin end,
                                     input::SelectionAdjustment adjustment);

// Not performed without a selection. Takes the terminal mutex; the
// selection setter's errors.
Result<bool> surface_action_adjust_selection(Surface& surface, input::SelectionAdjustment adjustment);

}  // namespace plinket::runtime
