// The characters of the cursor row: inserting blanks (ICH, and print in
// insert mode), deleting (DCH) and erasing (ECH) cells. Content keeps its
// graphemes and hyperlinks as it shifts; wide characters are never split.
#pragma once

#include <cstdint>

namespace plinket::terminal {

struct Terminal;

// ICH: inserts n blank cells at the cursor; the cursor does not move.
void terminal_insert_blanks(Terminal& terminal, uint16_t n);

// DCH: deletes count cells at the cursor, pulling in the cells up to the
// right margin; only with the cursor inside the left and right margins.
void terminal_delete_chars(Terminal& terminal, uint16_t count);

// ECH: blanks count cells from the cursor (0 means 1), bounded by the
// row's end rather than the right margin.
void terminal_erase_chars(Terminal& terminal, uint16_t count);

}  // namespace plinket::terminal
