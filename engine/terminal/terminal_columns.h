// The columns of the scroll region: inserting and deleting columns at the
// cursor (DECIC, DECDC) and the column moves that shift the region on its
// left and right margins (DECFI, DECBI). None fails.
#pragma once

#include <cstdint>

namespace plinket::terminal {

struct Terminal;

// DECFI and DECBI: the cursor moves a column, or on the right (left)
// margin the region shifts left (right) by one column.
void terminal_forward_index(Terminal& terminal);
void terminal_back_index(Terminal& terminal);

// DECIC and DECDC: ICH or DCH at the cursor column on every row of the
// region.
void terminal_insert_columns(Terminal& terminal, uint16_t count);
void terminal_delete_columns(Terminal& terminal, uint16_t count);

}  // namespace plinket::terminal
