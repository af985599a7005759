// The OSC 8 hyperlink of one cell: the URI bytes its page stores for it.
// Link hover, link clicks and copying a link's URL read it. Called with the
// terminal mutex held; allocates nothing.
#pragma once

#include <optional>
#include <string_view>

#include "engine/terminal/page/pin.h"

namespace plinket::runtime {

// The bytes point into the page: valid while the mutex is held and the
// page is unchanged. None for a cell without a hyperlink.
std::optional<std::string_view> cell_hyperlink_uri(terminal::Pin pin);

}  // namespace plinket::runtime
