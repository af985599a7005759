// The range reader behind the kept history, the styled reads and the
// command reads: rows of a screen chosen by region, last text cell, prompt
// and line count, written by the screen formatter into the text record the
// C interface hands out (an exactly sized buffer without NUL, released with
// plinket_string_free; an empty text owns nothing). The caller holds the
// terminal mutex and has cleared the record.
#pragma once

#include <cstdint>
#include <optional>

#include "engine/base/allocator.h"
#include "engine/plinket.h"
#include "engine/terminal/formatter/formatter.h"
#include "engine/terminal/page/pin.h"

namespace plinket::terminal {
struct Screen;
struct Terminal;
}  // namespace plinket::terminal

namespace plinket::runtime {

// `allocator` is the one plinket_string_free releases with (the engine's
// global allocator); tests pass a failing one.
struct ContentRead {
  bool viewport_only = false;
  bool styled = false;
  uint64_t lines = 0;  // logical lines from the end; 0 for all
  const terminal::Palette* palette = nullptr;
  std::optional<terminal::Pin> prompt_stop;  // the content ends above this row
};

// True with the text, or with an empty one when the region holds no text;
// false only when formatting or the allocation of the result failed.
bool screen_format_content(terminal::Screen& screen, const ContentRead& read, const Allocator& allocator,
                           plinket_string_s& out);

// One range as an untracked running selection, soft wraps joined, trailing
// blank lines trimmed, palette colours in VT as the terminal shows them.
bool screen_format_range(terminal::Screen& screen, const terminal::Terminal& terminal, terminal::Pin start,
                         terminal::Pin end, bool styled, const Allocator& allocator, plinket_string_s& out);

// The formatter's output stored in `out`; false, with `out` cleared, when
// the formatter or the allocation failed.
bool screen_format_to_string(const terminal::ScreenFormatter& formatter, const Allocator& allocator,
                             plinket_string_s& out);

// The last cell from `end` back to `start` that holds visible text.
std::optional<terminal::Pin> screen_last_text_cell(terminal::Pin start, terminal::Pin end);

// Counting logical lines upward from `end`'s row (rows joined by soft wraps
// count once): column 0 of the first row of the last `lines` of them, or
// none when the rows up to `start` hold no more than that.
std::optional<terminal::Pin> first_row_of_last_lines(terminal::Pin start, terminal::Pin end, uint64_t lines);

// Row order in a page list: whether `a`'s row lies above `b`'s.
bool pin_row_above_row(terminal::Pin a, terminal::Pin b);

}  // namespace plinket::runtime
