// Writing tmux's bytes into the viewer's pane terminals: live output, and
// the two capture answers (history, then visible content) that fill a new
// pane. Every stream here has no host callbacks, so nothing a pane asks
// for (replies, bells, titles, the clipboard) leaves its terminal.
#pragma once

#include <cstdint>
#include <string_view>

#include "engine/base/error.h"
#include "engine/terminal/tmux/tmux_viewer.h"

namespace plinket::terminal {

// Live output, as the %output line wrote it: tmux's octal escapes (a
// backslash and three octal digits) are turned back into their bytes. The
// pane's stream keeps its state between calls. An untracked pane is logged
// and its data dropped.
Result<void> tmux_pane_feed_output(Viewer& viewer, uint64_t pane_id, std::string_view data);

// A history capture on the chosen screen: the lines end up above the
// visible area, which is left blank with the cursor at home.
Result<void> tmux_pane_feed_history(Viewer& viewer, bool alternate, uint64_t pane_id, std::string_view data);

// A visible capture on the chosen screen, written from the top of a
// cleared display.
Result<void> tmux_pane_feed_visible(Viewer& viewer, bool alternate, uint64_t pane_id, std::string_view data);

}  // namespace plinket::terminal
