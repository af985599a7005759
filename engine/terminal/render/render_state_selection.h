// The screen's selection as spans of the captured rows of a render state.
#pragma once

#include "engine/terminal/render/render_state.h"

namespace plinket::terminal {

// Refreshes the cached corners when the selection changed (or on a full
// rebuild) and writes each captured row's span. A row that loses its span
// is marked dirty and marks the update changed; a row that gains one is
// not (a changed selection raises the screen's dirty bits, and so a full
// rebuild, by itself).
void render_state_update_selection(RenderState& state, const Screen& screen, bool full, bool& changed);

}  // namespace plinket::terminal
