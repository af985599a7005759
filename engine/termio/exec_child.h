// The forked child's side of the start, up to executing the program. Only
// async-signal-safe calls run here: another thread may have held a lock
// (the log's, the allocator's) at the fork, so texts and log lines go out
// with write(2) and nothing is allocated.
#pragma once

#include <optional>

#include "engine/base/error.h"
#include "engine/base/global_state.h"
#include "engine/termio/child_process.h"
#include "engine/termio/exec_arrays.h"

namespace plinket::termio {

// The thirteen signals the child gets back at their defaults, in order.
inline constexpr int kChildDefaultSignals[] = {
    SIGABRT, SIGALRM, SIGBUS, SIGCHLD, SIGFPE, SIGHUP, SIGILL,
    SIGINT,  SIGPIPE, SIGSEGV, SIGTRAP, SIGTERM, SIGQUIT,
};

// What the child is given, all prepared before the fork.
struct ChildStart {
  const ExecArrays* arrays = nullptr;
  const ChildProcess* child = nullptr;
  int slave = -1;
  std::optional<FileLimit> file_limit;  // to restore
  bool log_to_stderr = false;
};

// Never returns: the program runs, or the child ends with status 1.
[[noreturn]] void exec_child_main(const ChildStart& start);

// The pre-exec hook: signals at default, a new session, the slave as the
// controlling terminal, the pair's own descriptors closed. A failure is
// logged and the program still runs.
void exec_child_setup(const ChildProcess& child);

// Makes `target` a copy of `fd` that survives exec.
Result<void> child_dup_fd(int fd, int target);

// The errno the search ends with, having tried every candidate.
int exec_child_search(const ExecArrays& arrays);

}  // namespace plinket::termio
