// One child process of a remote operation (ssh, tar) with pipes for its
// output streams. It is launched with posix_spawn and watched through a
// pidfd, so a signal never reaches a reused process ID. Each child gets
// SIGPIPE back at its default, since this process ignores it.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace orvane {

struct RemoteProcessOptions {
  // Standard input: this descriptor when not negative, else the null device.
  int stdinFd = -1;
  // Standard output into this descriptor when not negative, else a new pipe.
  int stdoutFd = -1;
  // Added to (or replacing in) the inherited environment, "NAME=value".
  std::vector<std::string> environment;
  // The child gets `environment` alone.
  bool replaceEnvironment = false;
  // The child starts here; the launch fails when it cannot.
  std::optional<std::string> workingDirectory;
};

class RemoteProcess {
 public:
  // The text is the launch error as the user reads it.
  static std::expected<std::shared_ptr<RemoteProcess>, std::string> launch(
      const std::string& path, const std::vector<std::string>& arguments,
      const RemoteProcessOptions& options = {});

  ~RemoteProcess();
  RemoteProcess(const RemoteProcess&) = delete;
  RemoteProcess& operator=(const RemoteProcess&) = delete;

  pid_t pid() const { return pid_; }
  // Readable once the child has exited; -1 when the kernel has no pidfd.
  int pidfd() const { return pidfd_; }
  // The read ends; the caller takes them over (-1 once taken or when the
  // stream did not go to a pipe).
  int takeStdout() { return std::exchange(stdout_, -1); }
  int takeStderr() { return std::exchange(stderr_, -1); }

  bool isRunning() const;
  void terminate();
  // Blocks until the child exits; its exit code, or the number of the
  // signal that ended it. Safe to call more than once.
  int32_t waitUntilExit();
  // Whether an uncaught signal ended the child (waitUntilExit() is then
  // the signal's number).
  bool endedBySignal() const;

 private:
  RemoteProcess() = default;

  pid_t pid_ = -1;
  int pidfd_ = -1;
  int stdout_ = -1;
  int stderr_ = -1;
  mutable std::mutex mutex_;
  bool reaped_ = false;
  bool signalled_ = false;
  int32_t status_ = 0;
};

}  // namespace orvane
