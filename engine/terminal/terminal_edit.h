// Editing inside the scroll region's margins: inserting blank cells at the
// cursor (ICH, and print in insert mode) and deleting lines (DL). Content
// keeps its graphemes and hyperlinks as it shifts; wide characters are never
// split.
#pragma once

#include <cstdint>

namespace plinket::terminal {

struct Terminal;

// Inserts n blank cells at the cursor; the cursor does not move.
void terminal_insert_blanks(Terminal& terminal, uint16_t n);

// Deletes n lines at the cursor row inside the scroll region; the rows
// below move up and blank rows come in at the bottom margin. The cursor
// goes to the left margin.
void terminal_delete_lines(Terminal& terminal, uint16_t n);

}  // namespace plinket::terminal
