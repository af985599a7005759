// Remote channels of SSH sessions, and the remote invocations they carry:
// the application runs its own companion on the remote caller's behalf and
// streams what it produces back over the requesting connection.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cassert>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include "OrvaneApp/automation/PermissionsController.h"
#include "OrvaneApp/automation/RemoteChannel.h"
#include "OrvaneApp/automation/RemoteOutputPump.h"
#include "OrvaneApp/base/RemoteProcess.h"
#include "OrvaneApp/remote/SSHSession.h"
#include "platform/dispatch/DispatchQueue.h"
#include "platform/dispatch/DispatchSource.h"
#include "platform/dispatch/MainLoop.h"

namespace orvane {

namespace fs = std::filesystem;
using platform::DispatchQueue;
using platform::DispatchSource;

namespace {

std::string upper(std::string text) {
  // toupper is undefined for a negative char, so the parameter has to be unsigned.
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return text;
}

// Writes the whole input to the companion, then closes the pipe. A reader
// that left early must not end this process with SIGPIPE.
void writeInput(int fd, const std::string& bytes) {
  sigset_t pipe, old;
  sigemptyset(&pipe);
  sigaddset(&pipe, SIGPIPE);
  // Blocking is per thread. A write to a pipe without a reader then returns EPIPE and leaves
  // SIGPIPE pending, where its delivery would by default end the process.
  pthread_sigmask(SIG_BLOCK, &pipe, &old);
  size_t done = 0;
  bool broken = false;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n > 0)
      done += static_cast<size_t>(n);
    else if (n < 0 && errno == EINTR)
      continue;
    else {
      broken = errno == EPIPE;
      break;
    }
  }
  ::close(fd);
  // After EPIPE the blocked signal is still pending. A zero timeout takes it off without waiting;
  // restoring the mask first would deliver it.
  if (broken) {
    timespec now{0, 0};
    sigtimedwait(&pipe, nullptr, &now);
  }
  pthread_sigmask(SIG_SETMASK, &old, nullptr);
}

// One running invocation: its process, readers and folder.
struct Invocation {
  std::shared_ptr<RemoteProcess> process;
  std::shared_ptr<RemoteOutputPump> pump;
  std::shared_ptr<DispatchSource> readers[2];
  std::unique_ptr<DispatchSource> exitWatch;
  fs::path folder;
  int remaining = 3;  // two streams and the process
};

}  // namespace

std::expected<std::shared_ptr<RemoteChannel>, QueryFailure> PermissionsController::openRemoteChannel(
    const std::shared_ptr<AutomationTerminal>& terminal, const std::shared_ptr<SSHSession>& session,
    const std::string& host) {
  assert(platform::MainLoop::isMainThread());
  std::optional<CallerIdentity::Process> ssh = processes_.table(session->pid());
  if (!ssh)
    return std::unexpected(QueryFailure{ReplyCode::unavailable, "The connection's ssh process is gone."});
  CallerIdentity::Program program{"programs on " + host, {ssh->pid, ssh->start}, std::nullopt, host};
  const std::string name = std::to_string(processes_.app) + "-" + sshSessionRandomName(8) + ".sock";

  // The callbacks have to exist before the listener, and the listener before the channel, so they
  // share a slot that is filled last. It is weak because the channel owns the listener that is
  // given them. While it is empty, accepts turns every peer away.
  auto slot = std::make_shared<std::weak_ptr<RemoteChannel>>();
  std::weak_ptr<PermissionsController> weak = weak_from_this();
  auto accepts = [slot](int32_t peer) {
    auto channel = slot->lock();
    return channel && (channel->peers.contains(peer) || channel->helpers.contains(peer));
  };
  auto handler = [weak, slot](QueryRequest request, QueryConnection& connection) {
    auto self = weak.lock();
    auto channel = slot->lock();
    std::shared_ptr<AutomationTerminal> view = channel ? channel->terminal.lock() : nullptr;
    if (!self || !view || !view->hasSurface())
      return connection.reply(
          QueryReply::failure(ReplyCode::unavailable, "This connection's terminal has closed."));
    // The ssh process passes accepts as a peer, so its queries have to be refused here. Helpers
    // are the companions launched by runRemoteInvocation.
    if (!channel->helpers.contains(connection.peer().pid()))
      return connection.reply(QueryReply::failure(
          ReplyCode::notAllowed, "An ssh host reaches Orvane only through its orvane command."));
    QueryCaller caller{
        QueryCaller::Route::socket, QueryCaller::Who::ofRemote(channel->program), view, std::nullopt, {}};
    // The result may come after this handler has returned, so the reply callback owns a share of
    // the connection.
    std::shared_ptr<QueryConnection> shared = connection.shared_from_this();
    self->performTerminalQuery(
        std::move(request.query), std::move(caller), shared, [shared](QueryResult result) {
          shared->reply(result ? QueryReply::success(*result) : QueryReply::failure(result.error()));
        });
  };
  auto listener = QueryListener::make(place_.querySockets, name, accepts, handler);
  if (!listener) return std::unexpected(QueryFailure{ReplyCode::unavailable, listener.error().message});

  auto channel =
      std::make_shared<RemoteChannel>(host, program, terminal, *listener, std::set<int32_t>{session->pid()});
  *slot = channel;
  // The reverse of the query check: invocations are taken from ssh and refused from companions.
  channel->listener->invocationHandler = [weak, slot](RemoteRequest request, QueryConnection& connection) {
    auto self = weak.lock();
    auto channel = slot->lock();
    if (!self || !channel)
      return connection.reply(
          QueryReply::failure(ReplyCode::unavailable, "This connection's channel has closed."));
    if (!channel->peers.contains(connection.peer().pid()))
      return connection.reply(
          QueryReply::failure(ReplyCode::notAllowed, "Only the connection sends commands."));
    self->runRemoteInvocation(request.invocation, channel, connection.shared_from_this());
  };
  remoteChannels_.push_back(channel);
  session->whenEnded([weak, slot] {
    auto self = weak.lock();
    auto channel = slot->lock();
    if (self && channel) self->closeRemoteChannel(channel);
  });
  return channel;
}

void PermissionsController::closeRemoteChannel(const std::shared_ptr<RemoteChannel>& channel) {
  assert(platform::MainLoop::isMainThread());
  // The list decides whether the channel is still open. Erasing it before the other steps makes a
  // second call, such as the session's end after an explicit close, return at once.
  auto found = std::find(remoteChannels_.begin(), remoteChannels_.end(), channel);
  if (found == remoteChannels_.end()) return;
  // The argument may refer to the list's own element, which the erase destroys; the copy keeps the
  // channel alive for the steps below.
  std::shared_ptr<RemoteChannel> keep = channel;
  remoteChannels_.erase(found);
  if (auto host = host_.lock()) host->endEventStreams(keep->program.run);
  keep->listener->stop();
  permissions().exited(keep->program.run);
  // Finishing a question takes it off questions_, so the loop walks a copy.
  std::vector<std::shared_ptr<PermissionQuestion>> open = questions_;
  for (const auto& question : open)
    if (question->program && question->program->run == keep->program.run)
      finish(question, std::nullopt, Answer::unanswered());
}

// Goes from the checks to folder, stream and process, then leaves the rest to three watchers, one
// for each output stream and one for the exit. The last of them to end runs completion, which
// sends the file and the exit status. Refusals before startStream are ordinary failure replies; a
// failed launch after it is reported as stream output.
void PermissionsController::runRemoteInvocation(const RemoteInvocation& invocation,
                                                const std::shared_ptr<RemoteChannel>& channel,
                                                const std::shared_ptr<QueryConnection>& connection) {
  if (!invocation.isValid())
    return connection->reply(QueryReply::failure(ReplyCode::malformed, "The command is too long."));
  // With a limit of 4, a count of 3 still passes and 4 is refused.
  if (channel->running > RemoteChannel::runningLimit - 1)
    return connection->reply(QueryReply::failure(
        ReplyCode::unavailable,
        "This host is running " + std::to_string(RemoteChannel::runningLimit) + " commands already."));

  auto state = std::make_shared<Invocation>();
  state->folder = place_.temporaryDirectory / ("orvane-remote-" + upper(sshSessionUUID()));
  if (::mkdir(state->folder.c_str(), 0700) != 0 || ::mkdir((state->folder / "out").c_str(), 0700) != 0) {
    // errno is read before the cleanup, whose own calls can overwrite it.
    std::string reason = std::strerror(errno);
    std::error_code ignored;
    fs::remove_all(state->folder, ignored);
    return connection->reply(
        QueryReply::failure(ReplyCode::unavailable, "Orvane could not run the command: " + reason + "."));
  }
  auto removeFolder = [folder = state->folder] {
    std::error_code ignored;
    fs::remove_all(folder, ignored);
  };

  std::optional<std::string> input = invocation.standardInput();
  int inputPipe[2] = {-1, -1};
  // Close-on-exec keeps the write end out of launched processes. A copy left open in one of them
  // would keep the companion from ever seeing the end of its input.
  if (input && ::pipe2(inputPipe, O_CLOEXEC) != 0) input.reset();

  state->pump = std::make_shared<RemoteOutputPump>(connection);
  auto processSlot = std::make_shared<std::weak_ptr<RemoteProcess>>();
  // The stream starts before the launch, so a connection that cannot stream costs no process. The
  // callback reaches the companion through the slot, which stays empty until the launch succeeds.
  if (!connection->startStream([processSlot] {
        if (auto process = processSlot->lock(); process && process->isRunning()) process->terminate();
      })) {
    if (input) {
      ::close(inputPipe[0]);
      ::close(inputPipe[1]);
    }
    return removeFolder();
  }

  RemoteProcessOptions options;
  options.stdinFd = input ? inputPipe[0] : -1;
  options.replaceEnvironment = true;
  options.workingDirectory = state->folder.string();
  options.environment = {"PATH=/usr/bin:/bin",
                         "HOME=" + state->folder.string(),
                         "LANG=en_US.UTF-8",
                         "TERM=dumb",
                         "ORVANE_SOCKET=" + channel->path(),
                         "ORVANE_REMOTE_OUT=" + (state->folder / "out").string()};
  auto launched = RemoteProcess::launch(processes_.helperPath, invocation.arguments, options);
  // The companion must be the only reader. With this end open here, writeInput would not get EPIPE
  // after the companion has left, but would block once the pipe is full.
  if (input) ::close(inputPipe[0]);
  if (!launched) {
    if (input) ::close(inputPipe[1]);
    removeFolder();
    RemoteOutput notStarted = RemoteOutput::ofStderr("orvane: Orvane could not run the command.\n");
    notStarted.exit = RemoteOutput::notStartedStatus;
    state->pump->send(std::move(notStarted));
    state->pump->finish(nullptr, nullptr);
    return;
  }
  state->process = *launched;
  *processSlot = state->process;
  // accepts and the query handler know the companion by this pid, so it must be listed before its
  // first query is judged. completion takes back both the entry and the count.
  const int32_t pid = state->process->pid();
  channel->helpers.insert(pid);
  channel->running += 1;
  // The write blocks whenever the pipe is full and the companion is not reading, so it runs on
  // another queue.
  if (input)
    DispatchQueue::global().async([fd = inputPipe[1], bytes = std::move(*input)] { writeInput(fd, bytes); });

  std::weak_ptr<RemoteChannel> weakChannel = channel;
  auto completion = [state, weakChannel, pid] {
    if (auto channel = weakChannel.lock()) {
      channel->helpers.erase(pid);
      channel->running -= 1;
    }
    const fs::path out = state->folder / "out";
    // Without a manifest that decodes, no file is sent, even if one lies in the folder.
    std::optional<RemoteFileManifest> manifest;
    {
      std::ifstream file(out / RemoteFileManifest::manifestName);
      std::stringstream text;
      text << file.rdbuf();
      std::optional<JsonIn> json;
      if (file) json = QueryCodec::parse(text.str());
      if (json)
        if (auto decoded = RemoteFileManifest::fromJSON(*json)) manifest = *decoded;
    }
    auto fd = std::make_shared<int>(-1);
    auto left = std::make_shared<int64_t>(0);
    if (manifest) {
      *fd = ::open((out / RemoteFileManifest::fileName).c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
      struct stat info {};
      if (*fd >= 0) *left = ::fstat(*fd, &info) == 0 ? info.st_size : 0;
    }
    // The exit watcher has already fired, so this fetches the status without a wait. A signal adds
    // 128, as in shells: signal 9 gives 137.
    int32_t status = state->process->waitUntilExit();
    if (state->process->endedBySignal()) status += 128;
    auto exitSent = std::make_shared<bool>(false);
    // Makes one message per call: the file's chunks, then the exit status, then nothing. At
    // 1048576 bytes a chunk, a file of 2621440 leaves as 1048576, 1048576 and 524288, the third
    // marked last.
    RemoteOutputPump::Producer producer = [fd, left, manifest, exitSent,
                                           status]() -> std::optional<RemoteOutput> {
      if (*fd >= 0) {
        std::string chunk(
            static_cast<size_t>(std::min<int64_t>(std::max<int64_t>(*left, 0), RemoteFile::chunkLimit)),
            '\0');
        // An empty file skips the read but still passes through here once, so the remote side gets
        // one empty chunk marked last.
        ssize_t n = chunk.empty() ? 0 : ::read(*fd, chunk.data(), chunk.size());
        chunk.resize(n > 0 ? static_cast<size_t>(n) : 0);
        *left = chunk.empty() ? 0 : *left - static_cast<int64_t>(chunk.size());
        if (*left <= 0) {
          ::close(*fd);
          *fd = -1;
        }
        RemoteOutput message;
        message.file = RemoteFile::chunk(manifest->path, manifest->force, chunk, *left < 1);
        return message;
      }
      if (*exitSent) return std::nullopt;
      *exitSent = true;
      return RemoteOutput::ofExit(status);
    };
    // The producer sets the descriptor to -1 when it closes it, so this closes only a file left
    // unfinished and never a reused number.
    state->pump->finish(std::move(producer), [fd, folder = state->folder] {
      if (*fd >= 0) ::close(*fd);
      *fd = -1;
      std::error_code ignored;
      fs::remove_all(folder, ignored);
    });
  };
  // The streams can end before or after the exit, for instance while a child of the companion
  // still holds stdout open, so completion waits until the count has gone from 3 to 0. The cancel
  // handlers' copies also keep the invocation alive after the method returns.
  auto leave = [state, completion] {
    if (--state->remaining == 0) completion();
  };

  const int streams[2] = {state->process->takeStdout(), state->process->takeStderr()};
  for (int which = 0; which < 2; ++which) {
    const int fd = streams[which];
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    std::weak_ptr<Invocation> weakState = state;
    state->readers[which] =
        std::make_shared<DispatchSource>(fd, DispatchSource::Kind::read, [weakState, which, fd] {
          auto state = weakState.lock();
          if (!state) return;
          std::shared_ptr<DispatchSource> reader = state->readers[which];
          // Nothing is read while the pump is full. The bytes stay in the pipe, and once that
          // fills, the companion's next write blocks, which bounds what is held in memory.
          if (state->pump->isFull()) return state->pump->pause(reader);
          std::string bytes(RemoteOutput::pieceLimit, '\0');
          ssize_t n = ::read(fd, bytes.data(), bytes.size());
          if (n < 0 && (errno == EAGAIN || errno == EINTR)) return;
          // Zero is the end of the stream. The descriptor is closed and the count lowered by the
          // cancel handler, so the reader must leave this way.
          if (n <= 0) return reader->cancel();
          bytes.resize(static_cast<size_t>(n));
          state->pump->send(which == 0 ? RemoteOutput::ofStdout(bytes) : RemoteOutput::ofStderr(bytes));
        });
    state->readers[which]->setCancelHandler([fd, leave] {
      ::close(fd);
      leave();
    });
    state->readers[which]->resume();
  }
  // A pidfd becomes readable when the process ends and stays readable, so the handler cancels its
  // source at the first event.
  const int pidfd = state->process->pidfd();
  state->exitWatch = std::make_unique<DispatchSource>(pidfd, DispatchSource::Kind::read,
                                                      [weakState = std::weak_ptr<Invocation>(state)] {
                                                        if (auto state = weakState.lock())
                                                          state->exitWatch->cancel();
                                                      });
  state->exitWatch->setCancelHandler(leave);
  state->exitWatch->resume();
}

}  // namespace orvane
