// Walking the screen's shell prompts by the semantic-prompt marks of its
// rows: the row where each prompt begins, downwards or upwards, up to an
// optional limit. Reads row contents through page_node_page, so the caller
// holds the terminal mutex for the walk.
#pragma once

#include <optional>

#include "engine/terminal/page/page_list_iterator.h"
#include "engine/terminal/page/pin.h"

namespace plinket::terminal {

struct PromptIterator {
  std::optional<Pin> current;
  std::optional<Pin> limit;  // inclusive
  Direction direction = Direction::down;
};

// The next row (column 0) where a prompt begins; none once finished.
std::optional<Pin> screen_prompt_iterator_next(PromptIterator& it);

}  // namespace plinket::terminal
