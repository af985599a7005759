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

inline constexpr std::array<uint16_t, 31> kDecSpecialFrom0x60 = {
    0x25C6, 0x2592, 0x2409, 0x240C, 0x240D, 0x240A, 0x00B0, 0x00B1, 0x2424, 0x240B, 0x2518,
    0x2510, 0x250C, 0x2514, 0x253C, 0x23BA, 0x23BB, 0x2500, 0x23BC, 0x23BD, 0x251C, 0x2524,
    0x2534, 0x252C, 0x2502, 0x2264, 0x2265, 0x03C0, 0x2260, 0x00A3, 0x00B7};

// What a character set shows for a codepoint: British and DEC Special
// Graphics translate 0-255, everything above passes unchanged.
constexpr uint32_t charset_translate(Charset charset, uint32_t cp) {
  if (cp > 255) return cp;
  if (charset == Charset::british && cp == 0x23) return 0x00A3;
  if (charset == Charset::dec_special && cp >= 0x60 && cp <= 0x7E) return kDecSpecialFrom0x60[cp - 0x60];
  return cp;
}

// Out-of-memory errors of index, insert blanks and grapheme storage.
Result<void> terminal_print(Terminal& terminal, uint32_t codepoint);

// The soft wrap print uses: index, then the left margin.
Result<void> terminal_print_wrap(Terminal& terminal);

// Writes the cursor cell with the cursor's style, protection, semantic
// content and hyperlink, fixing up the wide-character halves it disturbs.
// Linking can grow the cursor's page: references into it do not survive.
void terminal_print_cell(Terminal& terminal, uint32_t codepoint, Wide wide);

// Attach codepoints to a cell of the cursor's row, growing the page once
// when it is full.
Result<void> screen_append_grapheme(Screen& screen, Cell& cell, uint32_t codepoint);
Result<void> screen_set_grapheme(Screen& screen, Cell& cell, std::span<const uint32_t> codepoints);

// OutOfMemory when the page has no room; a cell holding 64 codepoints
// beyond its base ignores more.
Result<void> page_append_grapheme(Page& page, Row& row, Cell& cell, uint32_t codepoint);

}  // namespace plinket::terminal
