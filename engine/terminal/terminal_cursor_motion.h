// Cursor motion: absolute and relative positioning (CUP, CHA, VPA, HPR,
// VPR), the relative moves that stop at the margins (CUU, CUD, CUF, CUB with
// reverse wrap), CR, tabs (HT, CBT and the stops themselves), DECSC and
// DECSCUSR. None of them fails: arguments are clamped to the grid, or to the
// margins in origin mode. Positions are 1-based, counts of 0 mean 1.
#pragma once

#include <cstdint>

namespace plinket::terminal {

struct Screen;
struct Terminal;

void terminal_set_cursor_pos(Terminal& terminal, uint16_t row, uint16_t col);  // CUP, HVP
void terminal_set_cursor_col(Terminal& terminal, uint16_t col);                // CHA, HPA
void terminal_set_cursor_row(Terminal& terminal, uint16_t row);                // VPA
void terminal_cursor_col_relative(Terminal& terminal, uint16_t count);         // HPR
void terminal_cursor_row_relative(Terminal& terminal, uint16_t count);         // VPR

void terminal_cursor_up(Terminal& terminal, uint16_t count);
void terminal_cursor_down(Terminal& terminal, uint16_t count);
void terminal_cursor_right(Terminal& terminal, uint16_t count);
// CUB and BS; wraps back onto earlier rows under reverse wrap.
void terminal_cursor_left(Terminal& terminal, uint16_t count);
void terminal_carriage_return(Terminal& terminal);

// HT/CHT and CBT; a count of 0 does nothing. Pending wrap stays as it is.
void terminal_horizontal_tab(Terminal& terminal, uint16_t count);
void terminal_horizontal_tab_back(Terminal& terminal, uint16_t count);
void terminal_tab_set(Terminal& terminal);
void terminal_tab_clear_current(Terminal& terminal);
void terminal_tab_clear_all(Terminal& terminal);
void terminal_tab_reset(Terminal& terminal);

// DECSC on the active screen; each screen keeps its own.
void terminal_save_cursor(Terminal& terminal);
// DECSCUSR, style 0-6; 0 returns to the configured shape and blink.
void terminal_set_cursor_style(Terminal& terminal, uint8_t style);

}  // namespace plinket::terminal
