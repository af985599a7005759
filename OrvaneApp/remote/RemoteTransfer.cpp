/*
 * Builds ssh argument vectors and encoded remote scripts, runs one ssh process with a time-out and
 * capped output, and boils its error output down to one line for the user. A run launches the
 * process on the caller's thread, then moves it to a blocking-pool thread that drains the pipes,
 * waits for the exit and posts the completion to the main queue. The same pipe reading serves
 * callers that relay a stream themselves. Failure texts go from raw bytes through the choice of a
 * line and its clean-up to a sentence that depends on the exit status.
 */
#include "OrvaneApp/remote/RemoteTransfer.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <memory>

#include "OrvaneApp/base/DisplayText.h"
#include "OrvaneApp/base/RemoteProcess.h"
#include "OrvaneApp/base/Shell.h"
#include "OrvaneApp/base/Utf8.h"
#include "OrvaneApp/remote/PipeOutput.h"
#include "OrvaneApp/remote/RemoteRequest.h"
#include "platform/dispatch/DispatchClock.h"
#include "platform/dispatch/DispatchQueue.h"
#include "platform/dispatch/WorkerPool.h"

namespace orvane::RemoteTransfer {

namespace {

constexpr size_t kChunk = 65536;
std::atomic<int> gPendingRuns{0};
// Counted in bytes, so a path with multibyte characters reaches it with fewer characters.
constexpr size_t kPathLimit = 4095;

// Both ends are inclusive; a single character has first equal to last.
struct ScalarRange {
  char32_t first;
  char32_t last;
};

constexpr ScalarRange kWhitespace[] = {
    {0x09, 0x0D}, {0x20, 0x20},     {0x85, 0x85},     {0xA0, 0xA0},     {0x1680, 0x1680}, {0x2000, 0x200A},
    {0x2028, 0x2029}, {0x202F, 0x202F}, {0x205F, 0x205F}, {0x3000, 0x3000},
};

// Characters that show nothing or reorder what follows: a line shown to
// the user drops them.
constexpr ScalarRange kInvisible[] = {
    {0x00, 0x1F},     {0x7F, 0x9F},     {0xAD, 0xAD},     {0x34F, 0x34F},     {0x61C, 0x61C},
    {0x115F, 0x1160}, {0x17B4, 0x17B5}, {0x180B, 0x180F}, {0x200B, 0x200F},   {0x202A, 0x202E},
    {0x2060, 0x206F}, {0x3164, 0x3164}, {0xFEFF, 0xFEFF}, {0xFFA0, 0xFFA0},   {0xFFF9, 0xFFFB},
    {0x1D173, 0x1D17A}, {0xE0000, 0xE007F},
};

// Characters a path that reaches a remote script must not hold.
constexpr ScalarRange kControls[] = {
    {0x00, 0x1F}, {0x7F, 0x9F}, {0x2028, 0x2029}, {0x202A, 0x202E}, {0x2066, 0x2069},
};

template <size_t N>
bool in(const ScalarRange (&table)[N], char32_t c) {
  return std::any_of(std::begin(table), std::end(table), [c](ScalarRange r) { return c >= r.first && c <= r.last; });
}

}  // namespace

// An explicit -F keeps the user's and the system's ssh configuration out. ControlMaster=no stops
// this ssh from becoming a master itself, and BatchMode=yes makes it fail instead of prompting.
std::vector<std::string> controlArguments(std::string_view socket) {
  return {"-F", "/dev/null", "-S", std::string(socket), "-o", "ControlMaster=no", "-o", "BatchMode=yes"};
}

// The order matters: ssh takes the first operand as the host and what follows it as the remote
// command, so options must come before both.
std::vector<std::string> sshArguments(std::string_view socket, std::string_view command) {
  auto arguments = controlArguments(socket);
  arguments.emplace_back("-T");
  arguments.emplace_back(placeholderHost);
  arguments.emplace_back(command);
  return arguments;
}

std::string shellQuote(std::string_view text) { return Shell::quote(text); }

// The arguments become $1, $2 and so on inside the script. Without any, the bare "set --" still
// clears the positional parameters, which otherwise hold the encoded program. The decoder is tried
// with -d and then with -D, and the exit status is 70 if neither works.
std::string shellCommand(std::string_view script, const std::vector<std::string>& arguments) {
  std::string program = "set --";
  for (const auto& argument : arguments) program += " " + shellQuote(argument);
  program += "\n";
  program += script;
  // The remote login shell sees only this fixed text and base64 letters,
  // so nothing the caller passes can change how it parses the line.
  return "/bin/sh -c 's=$(printf %s \"$1\" | base64 -d 2>/dev/null) || s=$(printf %s \"$1\" | base64 -D) || exit 70; "
         "eval \"$s\"' orvane " +
         Base64::encode(program);
}

size_t readSome(int fd, char* buffer, size_t size, int endedFd) {
  while (true) {
    if (endedFd >= 0) {
      pollfd ready[2] = {{fd, POLLIN, 0}, {endedFd, POLLIN, 0}};
      if (::poll(ready, 2, -1) < 0) {
        if (errno == EINTR) continue;
        return 0;
      }
      // Once the child is gone only what is already in the pipe counts.
      if (ready[1].revents != 0 && (ready[0].revents & POLLIN) == 0) {
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
      }
    }
    // When the pipe was made non-blocking above, an empty one fails with EAGAIN instead of waiting
    // for another holder of its write end; that too is returned as 0 and ends the caller's loop.
    const ssize_t got = ::read(fd, buffer, size);
    if (got < 0 && errno == EINTR) continue;
    return got > 0 ? static_cast<size_t>(got) : 0;
  }
}

std::string readPrefix(int fd, size_t limit, const std::function<void()>& onOverflow, int endedFd) {
  std::string kept;
  bool notified = false;
  std::string chunk(kChunk, '\0');
  // Reading goes on after the limit and the surplus is dropped, because a child whose pipe fills
  // up would block and never exit.
  while (const size_t length = readSome(fd, chunk.data(), chunk.size(), endedFd)) {
    // With a limit of 65536 and 60000 bytes kept, room is 5536: a chunk of 10000 adds 5536 bytes
    // and counts as overflow, while one of exactly 5536 does not. The min keeps the unsigned
    // subtraction from wrapping.
    const size_t room = limit - std::min(limit, kept.size());
    kept.append(chunk.data(), std::min(length, room));
    if (length > room && !notified) {
      notified = true;
      if (onOverflow) onOverflow();
    }
  }
  return kept;
}

std::string displayLine(std::string_view text, size_t limit) {
  std::u32string line;
  bool pendingSpace = false;
  for (char32_t c : Utf8::decode(text)) {
    // Whitespace is tested first because tabs and newlines are in both tables: they must part
    // words, not vanish. A run of it becomes one space, written only before a later visible
    // character, so "  a\t\n b " gives "a b".
    if (in(kWhitespace, c)) {
      pendingSpace = !line.empty();
      continue;
    }
    if (in(kInvisible, c)) continue;
    if (pendingSpace) line.push_back(U' ');
    pendingSpace = false;
    line.push_back(c);
  }
  // The limit counts code points, and 0 means no limit. The ellipsis takes one place: at a limit
  // of 300, a line of 301 keeps 299 and the ellipsis.
  if (limit > 0 && line.size() > limit) {
    line.resize(limit - 1);
    line.push_back(U'…');
  }
  std::string out;
  for (char32_t c : line) Utf8::append(out, c);
  return out;
}

bool hasControls(std::string_view text) {
  bool valid = true;
  const auto decoded = Utf8::decode(text, &valid);
  // Text that is not valid UTF-8 counts as having controls, so isRemotePath turns it down as well.
  return !valid || std::any_of(decoded.begin(), decoded.end(), [](char32_t c) { return in(kControls, c); });
}

bool hasUnsafeLinkCharacter(std::string_view text) {
  bool valid = true;
  const auto decoded = Utf8::decode(text, &valid);
  return !valid || std::any_of(decoded.begin(), decoded.end(), [](char32_t c) {
    return in(kInvisible, c) || DisplayText::isUnsafeCharacter(c);
  });
}

std::string lastLine(std::string_view stderrBytes) {
  std::vector<std::string_view> pieces;
  size_t start = 0;
  while (start <= stderrBytes.size()) {
    // Without a further newline, find gives npos and the min makes it the size, so an unterminated
    // last line still counts; start then passes the size and ends the loop.
    const size_t end = std::min(stderrBytes.find('\n', start), stderrBytes.size());
    if (end > start) pieces.push_back(stderrBytes.substr(start, end - start));
    start = end + 1;
  }
  // Both tars close a failed run with a line that only says it failed;
  // the reason stands on a line before it.
  const auto summary = [](std::string_view line) {
    return line.ends_with(": Exiting with failure status due to previous errors") ||
           line.ends_with(": Error exit delayed from previous errors.");
  };
  std::string fallback;
  // Goes from the last line backwards and returns the first that shows something and is no
  // summary. If summaries are all there is, the one nearest the end is returned; with no visible
  // text the result is empty.
  for (auto it = pieces.rbegin(); it != pieces.rend(); ++it) {
    auto line = displayLine(*it, messageLimit);
    if (line.empty()) continue;
    if (!summary(line)) return line;
    if (fallback.empty()) fallback = std::move(line);
  }
  return fallback;
}

// Status 64 shows the remote line alone, 255 is ssh's own failure, and other statuses put the
// remote sentence in front, as in "The remote host refused the upload: disk full". An empty line
// leaves a complete sentence in each case.
RemoteTransferFailure sshFailure(int32_t status, std::string_view stderrBytes, std::string_view remote) {
  std::string line = lastLine(stderrBytes);
  // Cleared rather than cut, so the cases below treat it as if ssh had said nothing.
  if (line.find(placeholderHost) != std::string::npos) line.clear();
  const std::string sentence = std::string(remote) + ".";
  if (status == reported) return {line.empty() ? sentence : line};
  if (status == 255) {
    return {line.empty() ? "The SSH connection has ended." : "The SSH connection is unavailable: " + line};
  }
  return {line.empty() ? sentence : std::string(remote) + ": " + line};
}

bool isRemotePath(std::string_view text) {
  return text.starts_with('/') && text.size() <= kPathLimit && !hasControls(text);
}

int pendingRuns() { return gPendingRuns.load(); }

void run(RemoteRun request, RemoteCompletion completion) {
  auto& main = platform::DispatchQueue::main();
  auto launched = RemoteProcess::launch(request.sshPath, request.arguments);
  if (!launched) {
    // Posted even though the failure is known at once, so the completion does not run inside the
    // caller's own call.
    main.async([completion = std::move(completion), message = std::move(launched.error())]() mutable {
      completion(-1, {}, message);
    });
    return;
  }
  std::shared_ptr<RemoteProcess> process = std::move(*launched);
  std::weak_ptr<RemoteProcess> weak = process;
  // Counted only after a successful launch; the failure path above never touches the counter.
  ++gPendingRuns;
  // A timer rather than delayed work, so that a finished run leaves
  // nothing scheduled behind it.
  auto timeout = std::make_unique<platform::DispatchTimer>(platform::DispatchQueue::global(), [weak] {
    if (auto p = weak.lock(); p && p->isRunning()) p->terminate();
  });
  timeout->schedule(platform::dispatchNow() + request.timeout);
  platform::blockingPoolSubmit([process = std::move(process), limit = request.stdoutLimit, reject = request.rejectOverflow,
               timeout = std::move(timeout), completion = std::move(completion)]() mutable {
    PipeOutput errors(process->takeStderr(), process->pidfd());
    bool overflowed = false;
    const int out = process->takeStdout();
    std::string kept = readPrefix(out, limit, [&] {
      if (!reject) return;
      overflowed = true;
      if (process->isRunning()) process->terminate();
    }, process->pidfd());
    ::close(out);
    errors.wait();
    // Comes after both outputs are drained, since a child blocked on a full pipe would not exit.
    // The timer stays armed until then, because a process can close its outputs and still hang.
    int32_t status = process->waitUntilExit();
    timeout.reset();
    // Replaces whatever status the terminated process left, so a rejected overflow cannot pass for
    // success even if the process had already exited with 0.
    if (overflowed) status = -1;
    process.reset();
    platform::DispatchQueue::main().async(
        [completion = std::move(completion), status, kept = std::move(kept), err = errors.value()]() mutable {
          completion(status, std::move(kept), std::move(err));
        });
    // Lowered only after the post: a count of zero must mean that the completions are already
    // queued.
    --gPendingRuns;
  });
}

// Keeps RemoteRun's defaults for the rest, so output past 65536 bytes is cut and does not fail the
// run.
void run(std::string_view socket, std::string_view command, std::string sshPath, std::chrono::milliseconds timeout,
         RemoteCompletion completion) {
  run(RemoteRun{sshArguments(socket, command), std::move(sshPath), timeout}, std::move(completion));
}

}  // namespace orvane::RemoteTransfer
