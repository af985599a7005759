// Moving the cursor down or up a line, and scrolling the region when it sits
// on the bottom or top margin: what IND, LF and RI do and what print uses to
// wrap.
#pragma once

#include "engine/base/error.h"

namespace plinket::terminal {

struct Cell;
struct DeferredScroll;
struct PageNode;
struct Terminal;

// OutOfMemory when the page list cannot grow.
Result<void> terminal_index(Terminal& terminal);

// What terminal_index does at the bottom of a whole-screen region of a screen
// with history and no placements, while the last page has a free row: the
// list grows by that row and the cursor steps onto it. On a screen without
// history whose one page holds just the active area, the top row is the
// free row: released, it comes back blank at the bottom. False, with
// nothing changed, when any of that does not hold. Each line of plain
// output ends so.
bool terminal_index_into_free_row(Terminal& terminal);

// CR then the above, as CR LF does, in one step: the whole-screen region
// puts a carriage return on column 0. False, with nothing changed, where the
// above would be.
bool terminal_newline_into_free_row(Terminal& terminal);

// As terminal_newline_into_free_row, but a recycled row's old cells are
// left for the caller, which writes the row anyway: `stale` is set to the
// end of its cells, all stale from the cursor on, or null where the row is
// blank already or a row limit or a background has been dealt with. The row
// is marked cleared, so the caller clears the stale cells before anything
// else sees the row.
bool terminal_newline_into_free_row_uncleared(Terminal& terminal, Cell*& stale);

// The above after one of these newlines has taken a free row and nothing
// since has changed but cells, styles and the cursor's column: only what
// the rows of the cursor's page decide is looked at again.
bool terminal_newline_into_next_free_row_uncleared(Terminal& terminal, Cell*& stale);

// terminal_newline_into_free_row_uncleared on a screen without history,
// in the default style, with the rows left where they are: the top row is
// taken for the cursor's, and `scroll` counts it, to be settled
// (screen_deferred_scroll_settle) before anything but the caller's writes
// looks at the rows. A scroll begun stays valid while nothing but cells,
// styles and the cursor's column changes. False, with nothing changed,
// where the general newline would not take the top row, or the cursor's
// style is not the default.
bool terminal_newline_into_top_row_deferred(Terminal& terminal, DeferredScroll& scroll, Cell*& stale);

// Whether terminal_index_into_free_row would take the free row now: the
// last page's node, whose next row it is, or null.
PageNode* terminal_index_free_row_node(Terminal& terminal);

// RI: scrolls down on the top margin inside the margins, else moves up.
void terminal_reverse_index(Terminal& terminal);

}  // namespace plinket::terminal
