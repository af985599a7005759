// Remote commands through a terminal's SSH control master: the argument
// vectors of every ssh process, one ssh run with a time-out and capped
// outputs that reports on the main queue, and the one-line failure texts
// that the user reads. No run opens a connection of its own: each talks
// through the master's control socket.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace orvane {

// The error of every remote operation: one sentence for the user.
struct RemoteTransferFailure {
  std::string message;
  const std::string& errorDescription() const { return message; }
  bool operator==(const RemoteTransferFailure&) const = default;
};

// (exit status, kept standard output, kept standard error)
using RemoteCompletion = std::move_only_function<void(int32_t, std::string, std::string)>;

struct RemoteRun {
  std::vector<std::string> arguments;
  std::string sshPath;
  std::chrono::milliseconds timeout = std::chrono::seconds(15);
  size_t stdoutLimit = 65536;
  // Output past the limit ends the process and fails the run, instead of
  // being cut.
  bool rejectOverflow = false;
};

namespace RemoteTransfer {

inline constexpr size_t messageLimit = 300;
inline constexpr int32_t reported = 64;
// ssh needs a host operand even when the master carries the connection;
// a name in the reserved domain is never resolved, and lines that mention
// it say nothing to the user.
inline constexpr std::string_view placeholderHost = "orvane-control-master.invalid";

std::vector<std::string> controlArguments(std::string_view socket);
std::vector<std::string> sshArguments(std::string_view socket, std::string_view command);
std::string shellCommand(std::string_view script, const std::vector<std::string>& arguments);

// Never blocks; `completion` runs exactly once, on the main queue.
void run(RemoteRun request, RemoteCompletion completion);
// Runs whose completion has not been handed to the main queue yet; what
// must wait for fire-and-forget runs (a quit, a test's end) watches it.
int pendingRuns();
void run(std::string_view socket, std::string_view command, std::string sshPath,
         std::chrono::milliseconds timeout, RemoteCompletion completion);

// Reads `fd` to its end and keeps the first `limit` bytes; `onOverflow`
// runs at most once, when the first byte past the limit arrives. When
// `endedFd` (a child's pidfd) is given, the read stops once the child has
// exited and what it left in the pipe is read: an ssh that ran through a
// control master passed its streams to the master, which may hold them
// open long after the child is gone.
std::string readPrefix(int fd, size_t limit, const std::function<void()>& onOverflow, int endedFd = -1);
// One read of at most `size` bytes with readPrefix's rule for `endedFd`;
// 0 at the end of the stream (or on an error).
size_t readSome(int fd, char* buffer, size_t size, int endedFd = -1);
std::string lastLine(std::string_view stderrBytes);
RemoteTransferFailure sshFailure(int32_t status, std::string_view stderrBytes, std::string_view remote);
bool isRemotePath(std::string_view text);

// Shell::quote, under the name the transfers use. Narrow stand-ins for
// the display-text helpers that other parts of the application own.
std::string shellQuote(std::string_view text);
std::string displayLine(std::string_view text, size_t limit);
bool hasControls(std::string_view text);
// Invalid UTF-8, controls, and characters that show nothing or reorder
// text: none of them may appear in a link that is followed.
bool hasUnsafeLinkCharacter(std::string_view text);

}  // namespace RemoteTransfer

}  // namespace orvane
