// Blanking a screen's cells with the cursor's background: runs of cells
// (all, or only the unprotected ones), the halves of a wide character that
// an edge cuts, and whole rows: a region of rows (erase in display, DECALN),
// the prompt area a shell redraws after a resize, and the scroll clear that
// first moves the active area's content into the scrollback. Each keeps the
// page's reference counts and the row flags exact.
#pragma once

#include <cstdint>
#include <optional>

#include "engine/base/error.h"
#include "engine/terminal/page/page.h"
#include "engine/terminal/page/pin.h"
#include "engine/terminal/page/point.h"

namespace plinket::terminal {

struct PageList;
struct Screen;
struct TerminalFlags;

// The cell a blanked cell becomes: a background-colour cell when the
// cursor's style has a background colour, else the all-zero cell.
Cell screen_blank_cell(const Screen& screen);

// Blanks cells [x, x + count) of the row, releasing what they reference.
// A whole-row clear with the default cell marks the row `cleared`; writing a
// background cell clears that mark.
void screen_clear_cells(Screen& screen, Page& page, Row& row, uint32_t x, uint32_t count);

// Blanks each maximal run of unprotected cells in [start, end).
void screen_clear_unprotected_cells(Screen& screen, Page& page, Row& row, uint32_t start,
                                    uint32_t end);

// Before cells of the cursor row are moved or blanked with an edge at
// column c: blanks a wide character (or spacer head) that the edge cuts.
void screen_clear_wide_boundary(Screen& screen, uint32_t column);

// Blanks whole rows from the top-left point's row to the bottom-right
// point's row (without one, to the end of the point's coordinate space);
// `protected_` spares protected cells.
void screen_clear_region(Screen& screen, Point top_left, std::optional<Point> bottom_right, bool protected_);

// Blanks the prompt area from the pin's row: to the end of the screen, or
// only the line that row begins, soft-wrapped rows and all, when the shell
// redraws just the last line.
void screen_clear_prompt_rows(Screen& screen, Pin pin, TerminalFlags flags);

// Moves the active area's content, down to its lowest row with content, into
// the scrollback; nothing when every active row is blank. The caller
// re-resolves the cursor. OutOfMemory from growing the list.
Result<void> screen_scroll_clear(PageList& list);

}  // namespace plinket::terminal
