// Display width of UTF-8 text in terminal columns. Terminals disagree on
// emoji sequences, flags and variation selectors, so the width is measured
// one of three ways: by grapheme cluster as clustering terminals draw
// (`unicode`), by codepoint as classic terminals do (`wcwidth`), or by
// cluster with ZWJ sequences counted piece by piece (`no_zwj`).
#pragma once

#include <cstdint>
#include <string_view>

namespace plinket::tui {

enum class TuiWidthMethod : uint8_t { unicode = 0, wcwidth = 1, no_zwj = 2 };

// Wraps around at 65,536: callers measure single clusters or lines.
uint16_t text_display_width(std::string_view text, TuiWidthMethod method);

}  // namespace plinket::tui
