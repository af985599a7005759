// The word unit of selection: the run of cells around a pin that a double
// click (or a deep press) selects, and the code point a cell stands for when
// words are found. A run of boundary characters is a unit of its own, so a
// double click on the space between two words selects the spaces. Called
// with the terminal mutex held; allocates nothing.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "engine/terminal/page/pin.h"
#include "engine/terminal/screen/selection.h"

namespace plinket::runtime {

// Both halves of a wide character stand for it, and so does the spacer head
// a soft wrap left at the end of the row before it. None for a cell without
// text.
std::optional<uint32_t> cell_word_codepoint(terminal::Pin pin);

// `boundary` is the surface's `selection_word_chars`. Words continue across
// soft-wrapped rows only. An untracked, non-rectangular selection, or none
// on a cell without text.
std::optional<terminal::Selection> selection_word_at(terminal::Pin pin, std::span<const uint32_t> boundary);

}  // namespace plinket::runtime
