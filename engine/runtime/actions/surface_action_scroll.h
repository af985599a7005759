// Binding actions that move the viewport. Page and line scrolls, the ends
// of the history and prompt jumps are queued to the io thread, which owns
// the viewport's moves while output arrives; scrolling to the selection or
// to a row happens at once under the terminal mutex.
#pragma once

#include <cstdint>
#include <optional>

#include "engine/input/action.h"
#include "engine/terminal/page/page_list_viewport.h"

namespace plinket::runtime {

struct Surface;

// The io thread's scroll request for a viewport-scrolling kind of a grid of
// `rows` rows; none for any other kind.
std::optional<terminal::ScreenScroll> scroll_request_for_action(const input::BindingAction& action,
                                                                uint16_t rows);

void surface_action_scroll_viewport(Surface& surface, terminal::ScreenScroll request);

// Negative: upwards.
void surface_action_jump_to_prompt(Surface& surface, int64_t prompts);

// Not performed without a selection.
bool surface_action_scroll_to_selection(Surface& surface);

// The row, counted from the top of the history, becomes the viewport's
// first.
void surface_action_scroll_to_row(Surface& surface, uint64_t row);

}  // namespace plinket::runtime
