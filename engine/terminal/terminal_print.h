// Print: one codepoint into the active screen at the cursor. Decides the
// cell width, joins grapheme clusters under mode 2027, translates through
// the active character set, honours insert mode, wraps at the right margin
// and keeps wide characters and their spacer cells consistent.
#pragma once

#include <cstdint>
#include <span>

#include "engine/base/error.h"
#include "engine/terminal/page.h"

namespace plinket::terminal {

struct Screen;
struct Terminal;

// Out-of-memory errors of index, insert blanks and grapheme storage.
Result<void> terminal_print(Terminal& terminal, uint32_t codepoint);

// The soft wrap print uses: index, then the left margin.
Result<void> terminal_print_wrap(Terminal& terminal);

// Writes the cursor cell with the cursor's style, protection, semantic
// content and hyperlink, fixing up the wide-character halves it disturbs.
void terminal_print_cell(Terminal& terminal, uint32_t codepoint, Wide wide);

// Attach codepoints to a cell of the cursor's row, growing the page once
// when it is full.
Result<void> screen_append_grapheme(Screen& screen, Cell& cell, uint32_t codepoint);
Result<void> screen_set_grapheme(Screen& screen, Cell& cell, std::span<const uint32_t> codepoints);

// OutOfMemory when the page has no room; a cell holding 64 codepoints
// beyond its base ignores more.
Result<void> page_append_grapheme(Page& page, Row& row, Cell& cell, uint32_t codepoint);

}  // namespace plinket::terminal
