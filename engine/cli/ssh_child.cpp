/*
 * Starts a child process with posix_spawnp, waits for it, and turns its raw wait status into a
 * result or an exit code. ssh_child_collect ties the steps together: it makes two pipes, spawns,
 * reads both to their ends and then waits. A caller that spawns for itself passes the pid to
 * ssh_child_wait once, since that reaps the child, and can hand the status to ssh_check_child_exit
 * or ssh_exit_status.
 */
#include "engine/cli/ssh_child.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>

#include "engine/base/log.h"
#include "engine/base/operation_errno.h"
#include "engine/base/spawn_signals.h"

extern char** environ;

namespace plinket::cli {

namespace {

constexpr std::string_view kScope = "ssh";

void add_stream(posix_spawn_file_actions_t& actions, int from, int to) {
  if (from >= 0 && from != to) posix_spawn_file_actions_adddup2(&actions, from, to);
}

// Reads both pipes to their ends, whichever has data first.
Result<void> drain_pipes(int out_fd, int err_fd, SshChildOutput& output) {
  // Both pipes are watched together because a child blocked on one full pipe would never close the
  // other, so reading them in turn could hang.
  std::array<pollfd, 2> fds = {{{out_fd, POLLIN, 0}, {err_fd, POLLIN, 0}}};
  std::array<std::string*, 2> into = {&output.out, &output.err};
  char chunk[4096];
  while (fds[0].fd >= 0 || fds[1].fd >= 0) {
    if (poll(fds.data(), fds.size(), -1) < 0) {
      if (errno == EINTR) continue;
      return fail(Error::ReadFailed);
    }
    for (size_t i = 0; i < fds.size(); ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      const ssize_t n = read(fds[i].fd, chunk, sizeof chunk);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        // poll ignores negative descriptors, so this drops the finished pipe from the set and ends
        // the loop once both are -1. The caller still closes the real descriptor.
        fds[i].fd = -1;
        continue;
      }
      into[i]->append(chunk, size_t(n));
    }
  }
  return {};
}

}  // namespace

Result<pid_t> ssh_child_spawn(std::span<const std::string> argv, const std::vector<std::string>* environment,
                              SshChildStreams streams) {
  if (argv.empty()) return fail(Error::InvalidArgument);
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  std::vector<char*> env;
  if (environment != nullptr) {
    for (const std::string& e : *environment) env.push_back(const_cast<char*>(e.c_str()));
    // An empty environment still gets its null end, so the child starts with no variables rather
    // than with ours.
    env.push_back(nullptr);
  }
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;
  if (posix_spawn_file_actions_init(&actions) != 0) return fail(Error::SystemResources);
  if (posix_spawnattr_init(&attributes) != 0) {
    posix_spawn_file_actions_destroy(&actions);
    return fail(Error::SystemResources);
  }
  add_stream(actions, streams.in, STDIN_FILENO);
  add_stream(actions, streams.out, STDOUT_FILENO);
  add_stream(actions, streams.err, STDERR_FILENO);
  spawn_attributes_restore_signals(attributes);
  pid_t pid = -1;
  // The error comes back as the return value, not in errno, which is why `code` is kept across the
  // two destroy calls.
  const int code = posix_spawnp(&pid, args[0], &actions, &attributes, args.data(),
                                environment != nullptr ? env.data() : environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  if (code != 0) return fail(operation_errno_error(ErrnoOperation::spawn, code));
  return pid;
}

Result<int> ssh_child_wait(pid_t pid) {
  int status = 0;
  while (true) {
    // WUNTRACED makes waitpid report a stopped child too; without it this call would go on
    // blocking while ssh is stopped.
    if (waitpid(pid, &status, WUNTRACED) < 0) {
      if (errno == EINTR) continue;
      return fail(Error::ProcessNotFound);
    }
    if (!WIFSTOPPED(status)) return status;
    // ssh stopped itself (its ~^Z escape): this process stops too, so that
    // the shell gets the terminal back, and ssh goes on when it does.
    raise(SIGTSTP);
    // Reached once this process has been continued, as raise returns only then.
    kill(pid, SIGCONT);
  }
}

Result<SshChildOutput> ssh_child_collect(std::span<const std::string> argv) {
  int out_pipe[2];
  int err_pipe[2];
  if (pipe2(out_pipe, O_CLOEXEC) != 0) return fail(Error::SystemResources);
  if (pipe2(err_pipe, O_CLOEXEC) != 0) {
    close(out_pipe[0]);
    close(out_pipe[1]);
    return fail(Error::SystemResources);
  }
  const int null_fd = open("/dev/null", O_RDONLY | O_CLOEXEC);
  auto pid = ssh_child_spawn(argv, nullptr, {null_fd, out_pipe[1], err_pipe[1]});
  if (null_fd >= 0) close(null_fd);
  // Our copies of the write ends must go before draining: while one is open, the read end never
  // reports its end.
  close(out_pipe[1]);
  close(err_pipe[1]);
  SshChildOutput output;
  Result<void> drained;
  // Draining comes before the wait, since a child with a full pipe cannot exit.
  if (pid) drained = drain_pipes(out_pipe[0], err_pipe[0], output);
  close(out_pipe[0]);
  close(err_pipe[0]);
  if (!pid) return fail(pid.error());
  // Waits even when draining failed, so that the child is reaped.
  auto status = ssh_child_wait(*pid);
  if (!drained) return fail(drained.error());
  if (!status) return fail(status.error());
  output.status = *status;
  return output;
}

Result<void> ssh_check_child_exit(int status, std::string_view label) {
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return {};
  if (WIFEXITED(status)) {
    log_warn(kScope, "{} exited with non-zero status: {}", label, WEXITSTATUS(status));
  } else if (WIFSIGNALED(status)) {
    log_warn(kScope, "{} terminated abnormally: signal {}", label, WTERMSIG(status));
  } else if (WIFSTOPPED(status)) {
    log_warn(kScope, "{} terminated abnormally: stopped {}", label, WSTOPSIG(status));
  } else {
    log_warn(kScope, "{} terminated abnormally: unknown {}", label, status);
  }
  return fail(Error::ChildFailed);
}

uint8_t ssh_exit_status(int status) {
  if (WIFEXITED(status)) return uint8_t(WEXITSTATUS(status));
  // Signal 9 gives 137; the cap of 127 keeps the sum within 255.
  if (WIFSIGNALED(status)) return uint8_t(128 + std::min(WTERMSIG(status), 127));
  return 1;
}

}  // namespace plinket::cli
