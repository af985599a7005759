// The search binding actions: a needle starts, changes or (empty) stops the
// surface's search thread, navigation selects the next or previous match,
// and the host's search bar is opened, filled with the selection or closed.
#pragma once

#include <optional>
#include <string_view>

#include "engine/base/error.h"
#include "engine/input/action.h"
#include "engine/runtime/selection_string.h"

namespace plinket::runtime {

struct Surface;

// Not performed for an empty needle while no search runs. The thread's
// start errors.
Result<bool> surface_action_search(Surface& surface, std::string_view needle);

// Not performed without a running search.
bool surface_action_navigate_search(Surface& surface, input::NavigateDirection direction);

// The host's answer; not performed (and the host not asked) without a
// selection. OutOfMemory.
Result<bool> surface_action_search_selection(Surface& surface);

// The host's answer.
bool surface_action_start_search(Surface& surface);

// Stops a running search and closes the host's search; performed only when
// a search ran.
bool surface_action_end_search(Surface& surface);

// The active screen's selection as plain text, untrimmed, taking the
// terminal mutex; none without a selection. The text is the caller's, from
// the surface's allocator. OutOfMemory.
Result<std::optional<SelectionText>> surface_selection_string_locked(Surface& surface);

}  // namespace plinket::runtime
