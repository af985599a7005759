// Print: one codepoint into the active screen at the cursor. Decides the
// cell width, joins grapheme clusters under mode 2027, translates through
// the active character set, honours insert mode, wraps at the right margin
// and keeps wide characters and their spacer cells consistent. Also a run of
// 7-bit bytes printed as each byte would be, with cells that need nothing of
// that written directly (terminal_print_ascii_run.cpp).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "engine/base/error.h"
#include "engine/terminal/screen/charset.h"
#include "engine/terminal/page/page.h"

namespace plinket::terminal {

struct Screen;
struct Terminal;

// Printing needs no more than writing cells and moving the cursor: no
// status line, autowrap on, insert off and no single shift pending.
bool terminal_print_modes_plain(const Terminal& terminal);

// Sets `plain_print`: no status line, autowrap on, insert off, the right
// margin on the last column, and the active screen's GL a set that prints bytes unchanged
// with no single shift pending. Called by whatever changes one of those.
void terminal_refresh_plain_print(Terminal& terminal);

// Out-of-memory errors of index, insert blanks and grapheme storage.
Result<void> terminal_print(Terminal& terminal, uint32_t codepoint);

// The soft wrap print uses: index, then the left margin.
Result<void> terminal_print_wrap(Terminal& terminal);

// Writes the cursor cell with the cursor's style, protection, semantic
// content and hyperlink, fixing up the wide-character halves it disturbs.
// Linking can grow the cursor's page: references into it do not survive.
void terminal_print_cell(Terminal& terminal, uint32_t codepoint, Wide wide);

// Prints bytes from 0x20 to 0x7E with exactly the effect of terminal_print on
// each in turn. Returns the first failure of terminal_print or of a wrap; the
// bytes before it stay printed, the rest are dropped.
Result<void> terminal_print_ascii_run(Terminal& terminal, const uint8_t* bytes, size_t length);

// The same while the cursor carries a hyperlink; called by the above.
Result<void> terminal_print_ascii_run_hyperlink(Terminal& terminal, const uint8_t* bytes, size_t length);

// SGRs and the text after each, from the ESC [ and digit that `bytes`
// starts with, as the stream applies them: an SGR of digits and semicolons,
// then the plain ASCII up to the next control or byte from 0x80 up while it
// lands on cells that terminal_print_ascii_run writes directly, on its row
// and, wrapped, on the free rows below it; a CR LF whose newline finds a
// free row goes on to the next line's text and SGRs. Returns the bytes
// taken; `result` holds the failure of an SGR's commit, which ends the walk
// right after that SGR.
size_t terminal_print_sgr_runs(Terminal& terminal, const uint8_t* bytes, size_t len, Result<void>& result);

// Lines of plain text, each after its CR LF and ended by CR LF, as the
// stream applies them: from the CR LF that `input` starts with, CR LF then
// terminal_print_ascii_run of the bytes up to the next control, again and
// again. The first line, `first` bytes, the caller has found ended so; each
// further one is looked for here. Taken while each newline finds a free row
// in the last page (terminal_newline_into_free_row) and each run fits on its
// row, in the default style; returns the bytes taken, up to the CR LF after
// the last line taken, 0 for none (terminal_print_lines.cpp).
size_t terminal_print_ascii_lines(Terminal& terminal, std::span<const uint8_t> input, size_t first);

// The history size from which the lines above go onto recycled rows past
// the cache; tests lower it to reach that writer.
extern uint64_t terminal_print_lines_uncached_history_bytes;

}  // namespace plinket::terminal
