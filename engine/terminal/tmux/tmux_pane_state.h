// Applying one line of tmux's list-panes answer to a pane terminal: the
// active screen, both cursors, the cursor style, fourteen modes, the scroll
// region and the tab stops, each only when tmux's value fits the terminal.
#pragma once

#include "engine/base/error.h"
#include "engine/terminal/terminal.h"
#include "engine/terminal/tmux/tmux_response.h"

namespace plinket::terminal {

// Fails only when the alternate screen cannot be made (nothing changes then).
Result<void> tmux_pane_state_apply(Terminal& terminal, const TmuxPaneState& state);

}  // namespace plinket::terminal
