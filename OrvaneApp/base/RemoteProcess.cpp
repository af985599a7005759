/*
 * Starts a child with its streams redirected, then signals it, polls it and collects its status. A
 * launched object holds the pipes' read ends and, where the kernel gives one, a pidfd. The methods
 * that signal or poll first check under the mutex whether the child was already reaped, because
 * its process ID may then belong to another process. Destroying the object ends a child that was
 * not waited for.
 */
#include "OrvaneApp/base/RemoteProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <fmt/format.h>

extern char** environ;

namespace orvane {

namespace {

// An inherited variable is dropped when `extra` names it, since the child would otherwise hold the
// name twice: "LANG=C" in `extra` removes an inherited "LANG=de". An entry without '=' counts as a
// name as a whole.
std::vector<std::string> mergedEnvironment(const std::vector<std::string>& extra) {
  std::vector<std::string> result;
  for (char** entry = environ; entry && *entry; ++entry) {
    std::string_view text(*entry);
    const auto name = text.substr(0, text.find('='));
    bool replaced = false;
    for (const auto& e : extra) {
      if (std::string_view(e).substr(0, e.find('=')) == name) replaced = true;
    }
    if (!replaced) result.emplace_back(text);
  }
  result.insert(result.end(), extra.begin(), extra.end());
  return result;
}

// The result points into the strings' own buffers, so `texts` must stay alive and unchanged until
// the spawn returns. The closing null is how posix_spawn finds the end.
std::vector<char*> pointers(std::vector<std::string>& texts) {
  std::vector<char*> result;
  for (auto& t : texts) result.push_back(t.data());
  result.push_back(nullptr);
  return result;
}

// Resetting to -1 makes a second call harmless, so the failure path can close all four ends
// whichever were opened.
void closeQuietly(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

}  // namespace

std::expected<std::shared_ptr<RemoteProcess>, std::string> RemoteProcess::launch(
    const std::string& path, const std::vector<std::string>& arguments, const RemoteProcessOptions& options) {
  int out[2] = {-1, -1};
  int err[2] = {-1, -1};
  // Takes the error number by value because the closes may overwrite errno before the message is
  // built.
  auto fail = [&](int code) {
    closeQuietly(out[0]);
    closeQuietly(out[1]);
    closeQuietly(err[0]);
    closeQuietly(err[1]);
    return std::unexpected(fmt::format("The program {} could not be started: {}.", path, std::strerror(code)));
  };
  // Close-on-exec keeps these ends out of other children, where a stray write end would hold the
  // stream open. The dup2 copies made for this child do not carry the flag.
  if (options.stdoutFd < 0 && ::pipe2(out, O_CLOEXEC) != 0) return fail(errno);
  if (::pipe2(err, O_CLOEXEC) != 0) return fail(errno);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (options.stdinFd >= 0) {
    posix_spawn_file_actions_adddup2(&actions, options.stdinFd, STDIN_FILENO);
  } else {
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  }
  posix_spawn_file_actions_adddup2(&actions, options.stdoutFd >= 0 ? options.stdoutFd : out[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
  if (options.workingDirectory) posix_spawn_file_actions_addchdir_np(&actions, options.workingDirectory->c_str());

  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t all;
  // Ignored signals and the signal mask survive an exec, so both are reset. With SIGTERM still
  // blocked, for example, terminate() would not end the child.
  sigfillset(&all);
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_setsigdefault(&attributes, &all);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

  std::vector<std::string> argv{path};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  auto argvPointers = pointers(argv);
  auto env = options.replaceEnvironment ? options.environment : mergedEnvironment(options.environment);
  auto envPointers = pointers(env);

  pid_t pid = -1;
  const int spawned = posix_spawn(&pid, path.c_str(), &actions, &attributes, argvPointers.data(), envPointers.data());
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  // posix_spawn returns its error number instead of setting errno.
  if (spawned != 0) return fail(spawned);

  auto process = std::shared_ptr<RemoteProcess>(new RemoteProcess);
  process->pid_ = pid;
  process->pidfd_ = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
  // Only the child may hold the write ends, so reads end when it does.
  closeQuietly(out[1]);
  closeQuietly(err[1]);
  process->stdout_ = out[0];
  process->stderr_ = err[0];
  return process;
}

// The read ends close before the wait, so a child stuck writing to a full pipe held here gets an
// error instead of blocking forever. The wait lasts until the child has ended after SIGTERM.
RemoteProcess::~RemoteProcess() {
  closeQuietly(stdout_);
  closeQuietly(stderr_);
  if (!reaped_) {
    terminate();
    waitUntilExit();
  }
  closeQuietly(pidfd_);
}

bool RemoteProcess::endedBySignal() const {
  std::lock_guard lock(mutex_);
  return signalled_;
}

bool RemoteProcess::isRunning() const {
  std::lock_guard lock(mutex_);
  if (reaped_) return false;
  if (pidfd_ < 0) return ::kill(pid_, 0) == 0;
  pollfd ready{pidfd_, POLLIN, 0};
  // A pidfd turns readable when its process exits, so no ready descriptor at zero timeout means
  // the child still runs.
  return ::poll(&ready, 1, 0) == 0;
}

void RemoteProcess::terminate() {
  std::lock_guard lock(mutex_);
  if (reaped_) return;
  if (pidfd_ >= 0) {
    ::syscall(SYS_pidfd_send_signal, pidfd_, SIGTERM, nullptr, 0);
  } else {
    ::kill(pid_, SIGTERM);
  }
}

// The mutex is free during waitpid, so other threads can still call isRunning() and terminate()
// while this one blocks.
int32_t RemoteProcess::waitUntilExit() {
  {
    std::lock_guard lock(mutex_);
    if (reaped_) return status_;
  }
  int status = 0;
  pid_t result;
  do {
    result = ::waitpid(pid_, &status, 0);
  } while (result < 0 && errno == EINTR);
  std::lock_guard lock(mutex_);
  // The first waiter to get here settles the status; later ones return it unchanged.
  if (!reaped_) {
    reaped_ = true;
    if (result < 0) {
      status_ = -1;
    } else if (WIFSIGNALED(status)) {
      // An exit code of 15 and an end by SIGTERM both store 15, and only `signalled_` tells them
      // apart.
      status_ = WTERMSIG(status);
      signalled_ = true;
    } else {
      status_ = WEXITSTATUS(status);
    }
  }
  return status_;
}

}  // namespace orvane
