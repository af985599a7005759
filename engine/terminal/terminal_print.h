// Print: one codepoint into the active screen at the cursor. Decides the
// cell width, joins grapheme clusters under mode 2027, translates through
// the active character set, honours insert mode, wraps at the right margin
// and keeps wide characters and their spacer cells consistent.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "engine/base/error.h"
#include "engine/terminal/screen/charset.h"
#include "engine/terminal/page/page.h"

namespace plinket::terminal {

struct Screen;
struct Terminal;

// Out-of-memory errors of index, insert blanks and grapheme storage.
Result<void> terminal_print(Terminal& terminal, uint32_t codepoint);

// The soft wrap print uses: index, then the left margin.
Result<void> terminal_print_wrap(Terminal& terminal);

// Writes the cursor cell with the cursor's style, protection, semantic
// content and hyperlink, fixing up the wide-character halves it disturbs.
// Linking can grow the cursor's page: references into it do not survive.
void terminal_print_cell(Terminal& terminal, uint32_t codepoint, Wide wide);

}  // namespace plinket::terminal
