// Setting and clearing the selection of a surface's active screen: its ends
// become tracked pins so that they follow scrolling and reflow, the screen
// is marked for the renderer, and the host hears of every real change.
// Called with the terminal mutex held.
#pragma once

#include <optional>

#include "engine/base/error.h"
#include "engine/terminal/screen/selection.h"

namespace plinket::runtime {

struct Surface;

// None clears. A selection equal to the current one is stored again
// without telling the host. OutOfMemory keeps the previous selection.
Result<void> surface_set_selection(Surface& surface, std::optional<terminal::Selection> selection);

// Whether the active screen has a selection; the caller holds the mutex.
bool surface_has_selection_locked(const Surface& surface);

}  // namespace plinket::runtime
