// The selection of the select_all binding action: from the first cell with
// text to the last, over the whole screen, history included. Blanks before
// the first and after the last text are left out.
#pragma once

#include <optional>

#include "engine/terminal/screen/selection.h"

namespace plinket::terminal {
struct Screen;
}

namespace plinket::runtime {

// Blank: no text (background only, or codepoint 0), a tab or a space.
// None when the screen holds no text. The caller holds the terminal mutex.
std::optional<terminal::Selection> screen_select_all(terminal::Screen& screen);

}  // namespace plinket::runtime
