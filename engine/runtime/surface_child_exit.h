// What a surface does when its child process ends: tells the host, and
// where the host does not show the exit itself, prints a notice into the
// terminal. A normal exit closes the surface unless "wait-after-command"
// keeps it; an exit quicker than "abnormal-command-exit-runtime" shows the
// command that failed and leaves the surface open.
#pragma once

#include <span>
#include <string_view>

#include "engine/base/error.h"
#include "engine/runtime/surface_message.h"

namespace plinket::terminal {
struct Terminal;
}

namespace plinket::runtime {

struct Surface;

inline constexpr std::string_view kProcessExitedNotice = "Process exited. Press any key to close the terminal.";

void surface_child_exited(Surface& surface, const ChildExited& exit);

// The caller holds the terminal mutex.
Result<void> terminal_print_exit_notice(terminal::Terminal& terminal);
Result<void> terminal_print_abnormal_exit(terminal::Terminal& terminal, std::span<const std::string_view> command,
                                          uint64_t runtime_ms);

}  // namespace plinket::runtime
