// The shape of a page's rows that decides whether a reflow can move the
// page whole instead of copying its cells (reflow.cpp). A compressed page
// keeps the shape it had, so that it can move without being restored.
#pragma once

#include "engine/terminal/page/page.h"
#include "engine/terminal/page/page_node.h"

namespace plinket::terminal {

PageShape page_shape(const Page& page);

}  // namespace plinket::terminal
