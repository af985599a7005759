// The tmux viewer's panes: one terminal of the engine's own per tmux pane,
// sized from the layout that first names it, kept in a map by pane id. A
// window update builds a new map from the layouts, carrying known panes
// over by value, so only new panes create terminals.
#pragma once

#include <cstdint>

#include "engine/base/allocator.h"
#include "engine/base/error.h"
#include "engine/terminal/containers/indexed_map.h"
#include "engine/terminal/stream_terminal.h"
#include "engine/terminal/terminal.h"
#include "engine/terminal/tmux/tmux_layout.h"

namespace plinket::terminal {

// The stream, from the pane's first output on, feeds live output; panes
// move in memory with their map, so its handler is pointed at `terminal`
// before every use rather than kept pointing there.
struct ViewerPane {
  Terminal terminal;
  TerminalStream* stream = nullptr;
};

using ViewerPaneMap = IndexedMap<uint64_t, ViewerPane>;

// Its stream, if it has one, then its terminal.
void tmux_viewer_pane_deinit(ViewerPane& pane, const Allocator& allocator);
// The map's own storage only, not the panes in it.
void tmux_viewer_pane_map_deinit(ViewerPaneMap& map, const Allocator& allocator);

// Puts every pane of the node's subtree into `new_map`, in written order: a
// pane `old_map` has is copied over whole, a new one gets a terminal of the
// node's size (InvalidLayout unless both lie in 1 to 65535). On failure the
// failing id is not in `new_map`; the panes made before it are, for the
// caller to free.
Result<void> tmux_viewer_collect_panes(Allocator page_allocator, const Allocator& allocator,
                                       const ViewerPaneMap& old_map, ViewerPaneMap& new_map, const TmuxLayout& node);

}  // namespace plinket::terminal
