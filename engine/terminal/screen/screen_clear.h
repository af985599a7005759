// Blanking whole rows of a screen: a region of rows (erase in display,
// DECALN), the prompt area a shell redraws after a resize, and the scroll
// clear that first moves the active area's content into the scrollback.
#pragma once

#include <optional>

#include "engine/base/error.h"
#include "engine/terminal/page/pin.h"
#include "engine/terminal/page/point.h"

namespace plinket::terminal {

struct PageList;
struct Screen;
struct TerminalFlags;

// Blanks whole rows from the top-left point's row to the bottom-right
// point's row (without one, to the end of the point's coordinate space);
// `protected_` spares protected cells.
void screen_clear_region(Screen& screen, Point top_left, std::optional<Point> bottom_right, bool protected_);

// Blanks the prompt area from the pin's row: to the end of the screen, or
// only that row when the shell redraws just the last line.
void screen_clear_prompt_rows(Screen& screen, Pin pin, TerminalFlags flags);

// Moves the active area's content, down to its lowest row with content, into
// the scrollback; nothing when every active row is blank. The caller
// re-resolves the cursor. OutOfMemory from growing the list.
Result<void> screen_scroll_clear(PageList& list);

}  // namespace plinket::terminal
