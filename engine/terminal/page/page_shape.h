// The shape of a page's rows that decides whether a reflow can move the
// page whole instead of copying its cells (reflow.cpp), and whether a
// resize needs its cells at all. A compressed page keeps the shape it had,
// so that it can change width without being restored.
#pragma once

#include <cstdint>
#include <optional>

#include "engine/terminal/page/page.h"
#include "engine/terminal/page/page_node.h"

namespace plinket::terminal {

// With `plain_within`, a page that is not plain or is wider than that
// comes back as soon as that shows, with nothing known of it.
PageShape page_shape(const Page& page, std::optional<uint16_t> plain_within = std::nullopt);

}  // namespace plinket::terminal
