#include "engine/termio/exec_child.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <string.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string_view>

#include "engine/base/operation_errno.h"
#include "engine/termio/errno_error.h"
#include "engine/termio/exec.h"

namespace plinket::termio {

namespace {

constexpr std::string_view kNotFound =
    "Requested executable not found. Please verify the command is on\nthe PATH and try again.\n";

// The child sets it in the engine's memory; every child sets the same value.
bool g_log_to_stderr = false;

void put(std::string_view text) {
  while (!text.empty()) {
    ssize_t n = ::write(STDERR_FILENO, text.data(), text.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    text.remove_prefix(static_cast<size_t>(n));
  }
}

void child_log_error(std::string_view scope, std::string_view message, std::string_view detail) {
  if (!g_log_to_stderr) return;
  put("error(");
  put(scope);
  put("): ");
  put(message);
  put(detail);
  put("\n");
}

int retry_fcntl(int fd, int command, int argument) {
  int rc;
  do rc = fcntl(fd, command, argument);
  while (rc < 0 && errno == EINTR);
  return rc;
}

// The engine's handlers live in the memory the child shares until it
// executes: none may run in the child. The program would start with them at
// their defaults anyway.
void reset_handled_signals() {
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  for (int signal = 1; signal < NSIG; ++signal) {
    struct sigaction current {};
    if (sigaction(signal, nullptr, &current) != 0) continue;
    if (current.sa_handler != SIG_DFL && current.sa_handler != SIG_IGN) (void)sigaction(signal, &action, nullptr);
  }
}

// The program gets its standard streams only. Descriptors that other
// threads opened without close-on-exec (a spawn's report pipe among them)
// would otherwise stay open in the shell for its whole life: the spawner
// waiting for that pipe to close would wait as long, and the program could
// use the application's own connections.
void close_inherited_descriptors() {
  if (close_range(STDERR_FILENO + 1, ~0U, 0) == 0) return;
  rlimit limit{};
  const rlim_t last = getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY
                          ? std::min<rlim_t>(limit.rlim_cur, 1 << 20)
                          : 1024;
  for (rlim_t fd = STDERR_FILENO + 1; fd < last; ++fd) close(static_cast<int>(fd));
}

}  // namespace

pid_t exec_child_spawn(const ChildStart& start) {
  // No copy of the engine's page tables, which under the sanitizers map
  // gigabytes. Blocked signals keep the engine's handlers out of the child
  // until it has put them back at their defaults.
  sigset_t all;
  sigset_t saved;
  sigfillset(&all);
  pthread_sigmask(SIG_SETMASK, &all, &saved);
  pid_t pid = vfork();
  if (pid == 0) exec_child_main(start, saved);
  int err = errno;
  pthread_sigmask(SIG_SETMASK, &saved, nullptr);
  errno = err;
  return pid;
}

Result<void> child_dup_fd(int fd, int target) {
  int flags = retry_fcntl(fd, F_GETFD, 0);
  if (flags < 0) return fail(operation_errno_error(ErrnoOperation::fd_dup, errno));
  if ((flags & FD_CLOEXEC) != 0 && retry_fcntl(fd, F_SETFD, flags & ~FD_CLOEXEC) < 0) {
    return fail(operation_errno_error(ErrnoOperation::fd_dup, errno));
  }
  int rc;
  do rc = dup2(fd, target);
  while (rc < 0 && errno == EINTR);
  if (rc < 0) return fail(operation_errno_error(ErrnoOperation::fd_dup, errno));
  return {};
}

void exec_child_setup(const ChildProcess& child) {
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  for (int signal : kChildDefaultSignals) (void)sigaction(signal, &action, nullptr);
  // The engine's threads may block signals; the program starts with none blocked.
  sigset_t none;
  sigemptyset(&none);
  (void)sigprocmask(SIG_SETMASK, &none, nullptr);

  if (setsid() < 0) {
    child_log_error("io_exec", "error initializing child: ", "error.ProcessGroupFailed");
    return;
  }
  const auto* exec = static_cast<const Exec*>(child.pre_exec_data);
  if (ioctl(exec->pty->slave, TIOCSCTTY, 0) < 0) {
    child_log_error("pty", "error setting controlling terminal errno=.", errno_name_short(errno));
    child_log_error("io_exec", "error initializing child: ", "error.SetControllingTerminalFailed");
    return;
  }
  // A pair opened while the engine's own 0-2 were closed may sit there:
  // those numbers are the child's standard streams now.
  if (exec->pty->slave > STDERR_FILENO) close(exec->pty->slave);
  if (exec->pty->master > STDERR_FILENO) close(exec->pty->master);
}

int exec_child_search(const ExecArrays& arrays) {
  bool saw_eacces = false;
  int last = ENOENT;
  for (char* path : arrays.candidates) {
    execve(path, arrays.argv.data(), arrays.envp.data());
    last = errno;
    if (last == EACCES) saw_eacces = true;
    else if (last != ENOENT && last != ENOTDIR) return last;
  }
  if (arrays.name_too_long) return ENAMETOOLONG;
  return saw_eacces ? EACCES : last;
}

void exec_child_main(const ChildStart& start, const sigset_t& mask) {
  reset_handled_signals();
  (void)sigprocmask(SIG_SETMASK, &mask, nullptr);
  if (g_log_to_stderr != start.log_to_stderr) g_log_to_stderr = start.log_to_stderr;
  for (int target = 0; target <= 2; ++target) {
    if (!child_dup_fd(start.slave, target)) _exit(1);
  }
  const ChildProcess& child = *start.child;
  if (child.working_directory) (void)chdir(child.working_directory->data());
  if (start.file_limit) {
    rlimit limit{.rlim_cur = start.file_limit->soft, .rlim_max = start.file_limit->hard};
    (void)setrlimit(RLIMIT_NOFILE, &limit);
  }
  if (child.pre_exec != nullptr) child.pre_exec(child);
  close_inherited_descriptors();
  int err = exec_child_search(*start.arrays);
  if (err == ENOENT) {
    put(kNotFound);
  } else {
    put("exec syscall failed with unexpected error: ");
    put(errno_name(err));
    put("\n");
  }
  _exit(1);
}

}  // namespace plinket::termio
