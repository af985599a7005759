// Graphemes of the cursor's row: attaching codepoints to one of its cells,
// growing the cursor's page once when it is full.
#pragma once

#include <cstdint>
#include <span>

#include "engine/base/error.h"
#include "engine/terminal/page/page.h"

namespace plinket::terminal {

struct Screen;

Result<void> screen_append_grapheme(Screen& screen, Cell& cell, uint32_t codepoint);
Result<void> screen_set_grapheme(Screen& screen, Cell& cell, std::span<const uint32_t> codepoints);

}  // namespace plinket::terminal
