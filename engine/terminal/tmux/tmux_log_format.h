// The log text of control-mode notifications, as the io handler writes
// them for every notification. Pane output and block texts are written as
// their length only: they hold all a pane shows and every capture of its
// history, which do not belong in the system log.
#pragma once

#include "engine/base/byte_writer.h"
#include "engine/base/error.h"
#include "engine/terminal/tmux/tmux_control.h"
#include "engine/terminal/tmux/tmux_viewer.h"

namespace plinket::terminal {

Result<void> tmux_notification_format(const TmuxNotification& notification, ByteWriter& writer);

// A command is written trimmed and quoted, a window list as its count.
Result<void> tmux_viewer_format_action(const ViewerAction& action, ByteWriter& writer);

}  // namespace plinket::terminal
