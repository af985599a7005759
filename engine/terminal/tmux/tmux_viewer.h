// The tmux control-mode viewer: a mirror of one tmux session that learns
// its windows, layouts and panes by sending tmux commands back through the
// pseudo-terminal, one at a time, keeps a terminal of its own per pane, and
// tells the io handler what to do after each notification through a list
// of actions.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "engine/base/allocator.h"
#include "engine/base/error.h"
#include "engine/terminal/containers/block_arena.h"
#include "engine/terminal/tmux/tmux_command.h"
#include "engine/terminal/tmux/tmux_control.h"
#include "engine/terminal/tmux/tmux_layout.h"
#include "engine/terminal/tmux/tmux_viewer_pane.h"

namespace plinket::terminal {

// One tmux window; `layout` lives in `layout_storage`, which the window owns.
struct ViewerWindow {
  uint64_t id = 0;
  uint64_t width = 0;
  uint64_t height = 0;
  BlockArenaOwner layout_storage;
  TmuxLayout layout;
};

enum class ViewerState : uint8_t { awaiting_first_block, awaiting_session, running, defunct };

enum class ViewerActionTag : uint8_t { exit = 0, command = 1, windows = 2, active_window = 3 };

// terminal.tmux.viewer.Viewer.Action; `tag` says which member is live.
struct ViewerAction {
  ViewerActionTag tag = ViewerActionTag::exit;
  union {
    std::string_view command;  // one tmux command, line feed included
    std::span<const ViewerWindow> windows;
    uint64_t active_window;
  };
  ViewerAction() : active_window(0) {}
};

// Invariant: `windows`, `panes` and `version` come from `allocator`, pane
// pages from `page_allocator`; the scratch arena holds the latest action
// list and command texts only. Every pane a window's layout names is in
// `panes`, and no other.
struct Viewer {
  Allocator page_allocator;  // the terminal context pane terminals are made with
  Allocator allocator;
  uint64_t session_id = 0;
  std::span<char> version;
  CommandQueue queue;
  std::span<ViewerWindow> windows;
  size_t windows_capacity = 0;
  ViewerPaneMap panes;
  BlockArenaOwner scratch;
  ViewerAction exit_action;
  ViewerState state = ViewerState::awaiting_first_block;
};

Result<void> tmux_viewer_init(Viewer& viewer, Allocator page_allocator, const Allocator& allocator);
void tmux_viewer_deinit(Viewer& viewer);

// Never fails: a failure inside makes the viewer defunct and returns the
// one `exit` action. The list lives until the next call or teardown.
std::span<const ViewerAction> tmux_viewer_handle_notification(Viewer& viewer, const TmuxNotification& notification);

// Applies the block that answers the command in flight; any error is fatal
// for the viewer.
Result<void> tmux_viewer_command_response(Viewer& viewer, ArenaList<ViewerAction>& actions, std::string_view block,
                                          bool is_error);

// Makes `windows` the viewer's windows (taking over their layout storage,
// unless they are the viewer's own array) and brings the panes in line with
// their layouts: new panes get a terminal and their capture commands, then
// one list-panes; vanished panes are freed. On failure nothing is taken
// over, freed or queued.
Result<void> tmux_viewer_set_windows(Viewer& viewer, std::span<ViewerWindow> windows);

}  // namespace plinket::terminal
