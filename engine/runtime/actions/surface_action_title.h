// The title binding actions: the surface's own title, kept as a copy the
// surface owns, and the tab's and window's, which only the host keeps.
#pragma once

#include <string_view>

#include "engine/base/error.h"
#include "engine/plinket.h"

namespace plinket::runtime {

struct Surface;

// Replaces the surface's copy (empty when no copy can be made) and tells
// the host; the host's answer.
bool surface_action_set_surface_title(Surface& surface, std::string_view title);

// PLINKET_ACTION_SET_TAB_TITLE or PLINKET_ACTION_SET_WINDOW_TITLE with a
// NUL-terminated copy of the text; the host's answer. OutOfMemory.
Result<bool> surface_action_set_host_title(Surface& surface, plinket_action_tag_e tag,
                                           std::string_view title);

}  // namespace plinket::runtime
