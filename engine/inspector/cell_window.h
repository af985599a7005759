// The Cell part of a screen window: a point chosen in one of the page
// list's coordinate spaces, clamped to that space every frame, resolved to
// its page and shown with its content, width, row flags, style and link.
// A compressed page is not restored for it: the inspector changes no page.
#pragma once

#include "engine/inspector/inspector.h"

namespace plinket::terminal {
struct Screen;
}

namespace plinket::inspector {

// The stored point clamped to the space's bottom-right cell; false (and
// the point at 0, 0) when the space has no rows.
bool cell_window_clamp(const terminal::PageList& pages, CellInspectorState& state);

void cell_window(const terminal::Screen& screen, CellInspectorState& state);

}  // namespace plinket::inspector
