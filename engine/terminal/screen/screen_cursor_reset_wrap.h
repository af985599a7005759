// Breaking the soft-wrap link of the cursor row: what erasing a line to its
// end must do so that the row no longer continues onto the next one.
#pragma once

namespace plinket::terminal {

struct Screen;

// Clears pending wrap, the row's wrap flag with the next row's continuation
// flag, and a spacer head left at the row's end.
void screen_cursor_reset_wrap(Screen& screen);

}  // namespace plinket::terminal
