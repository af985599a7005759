// The child's side of the start, up to executing the program. The child
// shares the engine's memory until it executes (vfork), and another thread
// may have held a lock (the log's, the allocator's) when it was made: only
// async-signal-safe calls run here, texts and log lines go out with write(2),
// nothing is allocated and no engine state is written.
#pragma once

#include <signal.h>
#include <sys/types.h>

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

// What the child is given, all prepared before it is made.
struct ChildStart {
  const ExecArrays* arrays = nullptr;
  const ChildProcess* child = nullptr;
  int slave = -1;
  std::optional<FileLimit> file_limit;  // to restore
  bool log_to_stderr = false;
};

// Makes the child, which runs exec_child_main; the child's pid, or -1 with
// errno set. The calling thread's signal mask is the child's until its
// pre-exec hook changes it.
pid_t exec_child_spawn(const ChildStart& start);

// Never returns: the program runs, or the child ends with status 1.
[[noreturn]] void exec_child_main(const ChildStart& start, const sigset_t& mask);

// The pre-exec hook: signals at default, a new session, the slave as the
// controlling terminal, the pair's own descriptors closed. A failure is
// logged and the program still runs.
void exec_child_setup(const ChildProcess& child);

// Makes `target` a copy of `fd` that survives exec.
Result<void> child_dup_fd(int fd, int target);

// The errno the search ends with, having tried every candidate.
int exec_child_search(const ExecArrays& arrays);

}  // namespace plinket::termio
