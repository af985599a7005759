/*
 * Opens, reuses and closes port forwards over a terminal's live ssh session, and works out where a
 * copy to or from a terminal would land. A clicked link goes through the same path as a direct
 * request: checks first, then an ssh command, then a completion that records the forward. The
 * session holds the state: the open forwards, and the targets now being opened or closed, which
 * keep two changes of one target apart. Every open forward also has a row in the terminal's
 * transfer records, written and removed along with it. Since the terminal or its session can
 * change while ssh runs, completions check both again before they touch anything.
 */
#include "OrvaneApp/terminal/TerminalRemote.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <filesystem>

#include "OrvaneApp/remote/RemoteTransfer.h"

namespace orvane::TerminalRemote {

namespace {

using Weak = std::weak_ptr<TerminalRemoteView>;

std::string shortID(const TerminalRemoteView& terminal) { return terminal.terminalID().substr(0, displayPrefix); }

// Failures made here share one code, so only the message tells them apart.
TerminalRemoteFailure failure(std::string message) { return {-1708, std::move(message)}; }

double now() {
  return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

std::string lowered(std::string text) {
  // The parameter is an unsigned char because std::tolower is undefined for negative values, which
  // a plain char can hold for bytes above 127.
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

std::string place(const TerminalRemoteView& terminal) { return terminal.remoteHost().value_or("remote"); }

// With a remote host "devbox", localhost:3000 gives "Forward devbox:3000", since localhost there
// means the remote machine itself. Another target is named by its own host, followed by "via
// devbox".
std::string rowTitle(const TerminalRemoteView& terminal, const RemoteForwardTarget& target) {
  const auto port = std::to_string(target.port);
  if (target.host == "localhost") return "Forward " + place(terminal) + ":" + port;
  return "Forward " + target.sshHost() + ":" + port + " via " + place(terminal);
}

// Replaces the row with this identifier or appends a new one. The list is edited as a copy, so
// nothing changes until it is set back whole. Each write takes a fresh revision.
void writeRow(TerminalRemoteView& terminal, const std::string& recordID, std::string title, std::string message) {
  auto records = terminal.transferRecords();
  const double time = now();
  RemoteJobRecord record{recordID, RemoteJobRecord::State::idle, std::move(title), std::move(message),
                         std::nullopt, terminal.nextTransferRevision(), time, time};
  auto found = std::find_if(records.begin(), records.end(), [&](const auto& r) { return r.id == recordID; });
  if (found != records.end()) {
    // A rewritten row keeps its first creation time; only the update time moves.
    record.createdAt = found->createdAt;
    *found = std::move(record);
  } else {
    records.push_back(std::move(record));
  }
  terminal.setTransferRecords(std::move(records));
}

// Rewrites the message of an existing forward row.
void forwardRow(TerminalRemoteView& terminal, const std::string& recordID, std::string message) {
  const auto records = terminal.transferRecords();
  auto found = std::find_if(records.begin(), records.end(), [&](const auto& r) { return r.id == recordID; });
  // A row that is gone is not made again by a later message.
  if (found == records.end()) return;
  writeRow(terminal, recordID, found->title, std::move(message));
}

void removeRow(TerminalRemoteView& terminal, const std::string& recordID) {
  auto records = terminal.transferRecords();
  std::erase_if(records, [&](const auto& r) { return r.id == recordID; });
  terminal.setTransferRecords(std::move(records));
}

// Opening and cancelling differ only in the flag. A cancel must be given the same local port and
// target as the opening, because the spec that names the forward is built from both.
void runForwardCommand(const std::string& socket, const std::string& sshPath, int localPort,
                       const RemoteForwardTarget& target, bool cancel, RemoteCompletion completion) {
  RemoteTransfer::run({RemoteForward::arguments(socket, RemoteForward::spec(localPort, target), cancel), sshPath},
                      std::move(completion));
}

// Compares the session object itself, so a terminal that has since connected again does not take
// results meant for its earlier session.
bool holds(const std::shared_ptr<TerminalRemoteView>& terminal, const std::shared_ptr<SSHSession>& session) {
  return terminal && session && terminal->sshSession() == session;
}

void finishOpen(const std::shared_ptr<TerminalRemoteView>& terminal, const std::shared_ptr<SSHSession>& session,
                const RemoteForwardTarget& target, int localPort, const std::optional<std::string>& commandID,
                int32_t status, const std::string& errors, ForwardCompletion& completion) {
  // Comes before every exit below; a target left in the set would be refused as changing from then
  // on.
  session->openingForwards.erase(target);
  if (!holds(terminal, session)) {
    // ssh did open the forward, but no terminal will list it. On a shared connection it is
    // therefore cancelled at once, and the outcome of that is ignored.
    if (status == 0 && session->shared()) {
      runForwardCommand(session->socket(), session->sshPath(), localPort, target, true,
                        [](int32_t, std::string, std::string) {});
    }
    completion(std::unexpected(failure("The orvane ssh session has ended.")));
    return;
  }
  if (status != 0) {
    completion(std::unexpected(failure(RemoteTransfer::sshFailure(status, errors, "The forward was refused").message)));
    return;
  }
  const std::string recordID = std::string(RemoteForwardRecord::prefix) + sshSessionUUID();
  // The entry has to exist before the check of the command below, as closeForward finds the
  // forward through it.
  session->forwards[target] = {localPort, recordID, commandID};
  writeRow(*terminal, recordID, rowTitle(*terminal, target),
           "localhost:" + std::to_string(localPort) + " on this computer · " +
               (session->shared() ? "shared connection · " : "") + "dismiss to close");
  // The command can end while ssh is still opening the forward. The forward is then closed in the
  // usual way and the caller gets a failure, not a port. A forward without a command skips this
  // check.
  if (commandID && terminal->activeCommandID() != commandID) {
    closeForward(terminal, target, nullptr);
    completion(std::unexpected(failure("The remote command ended before the page could open.")));
    return;
  }
  completion(localPort);
}

}  // namespace

// Gives the socket only for a usable session. A session that is gone is also taken off the
// terminal, while an unusable one stays and is asked again next time. Because of that side effect,
// callers here ask for the socket before they read sshSession().
std::optional<std::string> liveSSHSocket(TerminalRemoteView& terminal) {
  const auto session = terminal.sshSession();
  if (!session) return std::nullopt;
  switch (session->liveness()) {
    case SSHSession::Liveness::gone:
      terminal.setSSHSession(nullptr);
      return std::nullopt;
    case SSHSession::Liveness::unusable:
      return std::nullopt;
    case SSHSession::Liveness::usable:
      return session->socket();
  }
  return std::nullopt;
}

// The name is lowered and must then match a whole entry, so the entries of remoteClients have to
// be in lower case to be found.
bool isRemoteSession(const TerminalRemoteView& terminal) {
  if (terminal.showsRemoteOutput()) return true;
  const auto name = terminal.applicationName();
  if (!name) return false;
  const auto program = lowered(*name);
  return std::find(std::begin(remoteClients), std::end(remoteClients), program) != std::end(remoteClients);
}

// A terminal showing remote output is judged by its ssh session alone. Any other must be at a
// prompt, with an idle shell in front and a directory that exists here; the first condition that
// fails decides the message.
std::expected<CopyEndpoint, TerminalRemoteFailure> copyEndpoint(TerminalRemoteView& terminal) {
  const auto id = shortID(terminal);
  if (terminal.showsRemoteOutput()) {
    if (liveSSHSocket(terminal)) return CopyEndpointSession{};
    return std::unexpected(failure(id +
                                   " shows a remote shell without a live orvane ssh session. Copies to a host need a "
                                   "connection started with 'orvane ssh' in that terminal."));
  }
  if (!terminal.hasSurface() || !terminal.atPromptInput()) {
    return std::unexpected(
        failure(id + "'s shell is not at a prompt. Copies need Orvane's shell integration and an idle shell."));
  }
  const int64_t group = terminal.foregroundProcessGroup();
  // Only groups up to 2147483647, the largest signed 32-bit number, are asked about. The same
  // bound is applied with min below, where the running program is looked up for the message.
  if (group < (int64_t{1} << 31) && terminal.isIdleShell(group)) {
    // The directory of the process itself comes first; the one the terminal knows is used only
    // when that cannot be read.
    const auto directory = terminal.processWorkingDirectory(group).value_or(terminal.workingDirectory());
    std::error_code error;
    // The overload with an error code returns false on a failed lookup instead of throwing, so an
    // unreadable path ends in the message below.
    if (!directory.empty() && std::filesystem::is_directory(directory, error)) return CopyEndpointLocal{directory};
    return std::unexpected(failure(id + "'s directory is unknown."));
  }
  const auto name = terminal.executable(std::min<int64_t>(group, INT32_MAX));
  const std::string running = name ? "running " + *name : "running a program";
  return std::unexpected(failure(id + " is " + running +
                                 ", not an idle local shell. Copies to another computer need a connection started "
                                 "with 'orvane ssh' in that terminal."));
}

// Refusals and reuse of an open forward call the completion before this returns; a new forward
// calls it when ssh has finished. Callers must cope with both.
void forward(const std::shared_ptr<TerminalRemoteView>& terminal, const RemoteForwardTarget& target,
             std::optional<std::string> commandID, ForwardCompletion completion) {
  const auto socket = liveSSHSocket(*terminal);
  const auto session = terminal->sshSession();
  if (!socket || !session) {
    completion(std::unexpected(failure(shortID(*terminal) +
                                       " has no live orvane ssh session. Forwards need a connection started with "
                                       "'orvane ssh' in that terminal.")));
    return;
  }
  if (!RemoteForward::isUsableHost(target.host) || target.port < 1 || target.port > 65535) {
    completion(std::unexpected(failure(target.description() + " is not a host and port that can be forwarded.")));
    return;
  }
  // Until ssh answers, it is not settled whether the target is open, so neither reuse nor a second
  // opening is allowed.
  if (session->closingForwards.contains(target) || session->openingForwards.contains(target)) {
    completion(std::unexpected(failure("The forward is changing. Try again in a moment.")));
    return;
  }
  if (auto found = session->forwards.find(target); found != session->forwards.end()) {
    auto& entry = found->second;
    // A forward tied to a command may be reused only while that same command runs.
    if (entry.commandID && terminal->activeCommandID() != entry.commandID) {
      completion(std::unexpected(failure("The previous command ended. Close its forward in Activity first.")));
      return;
    }
    // A request without a command turns the forward into a lasting one: closeForwards no longer
    // matches it when the command ends. The reverse does not happen, so a command that reuses a
    // lasting forward does not take it over.
    if (!commandID) entry.commandID.reset();
    completion(entry.localPort);
    return;
  }
  const auto localPort = RemoteForward::freePort(target.port);
  if (!localPort) {
    completion(std::unexpected(failure("No local port is free for the forward.")));
    return;
  }
  // Marked before ssh starts, so that a second request meets the mark; finishOpen takes it off.
  session->openingForwards.insert(target);
  // The terminal is held weakly, so a slow ssh does not keep it alive. The session is held
  // strongly, since finishOpen needs it to clear the mark and to cancel a forward whose terminal
  // has gone.
  Weak weak = terminal;
  runForwardCommand(*socket, terminal->sshPath(), *localPort, target, false,
                    [weak, session, target, port = *localPort, commandID = std::move(commandID),
                     completion = std::move(completion)](int32_t status, std::string, std::string errors) mutable {
                      finishOpen(weak.lock(), session, target, port, commandID, status, errors, completion);
                    });
}

// The entry and its row stay until ssh has answered, so a close that fails leaves the forward
// listed. The completion may be null.
void closeForward(const std::shared_ptr<TerminalRemoteView>& terminal, const RemoteForwardTarget& target,
                  CloseCompletion completion) {
  auto complete = [&completion](std::expected<void, TerminalRemoteFailure> result) {
    if (completion) completion(std::move(result));
  };
  const std::string portText = "Port " + target.description();
  const auto socket = liveSSHSocket(*terminal);
  const auto session = terminal->sshSession();
  const auto found = session ? session->forwards.find(target) : decltype(session->forwards.end()){};
  // The order matters: the session is tested before its map is used, and without one `found` is
  // just an empty iterator that must not be compared.
  if (!socket || !session || found == session->forwards.end()) {
    complete(std::unexpected(failure(portText + " is not forwarded in this terminal.")));
    return;
  }
  // The insertion is test and mark in one: it fails when a close of this target is already
  // running.
  if (!session->closingForwards.insert(target).second) {
    complete(std::unexpected(failure(portText + " is already being closed.")));
    return;
  }
  // A copy, because the map may have changed by the time the completion runs.
  const auto entry = found->second;
  forwardRow(*terminal, entry.recordID, "Closing localhost:" + std::to_string(entry.localPort) + "…");
  Weak weakTerminal = terminal;
  std::weak_ptr<SSHSession> weakSession = session;
  runForwardCommand(
      *socket, terminal->sshPath(), entry.localPort, target, true,
      [weakTerminal, weakSession, target, entry, completion = std::move(completion)](
          int32_t status, std::string, std::string errors) mutable {
        auto complete = [&completion](std::expected<void, TerminalRemoteFailure> result) {
          if (completion) completion(std::move(result));
        };
        auto terminal = weakTerminal.lock();
        auto session = weakSession.lock();
        // With the terminal gone or on another session there is no row left to correct, so the
        // caller is told that the close succeeded.
        if (!holds(terminal, session)) {
          complete({});
          return;
        }
        // Cleared for both outcomes, so that dismissing the row after a failure can start another
        // close.
        session->closingForwards.erase(target);
        // A failed command leaves the forward listed only while the connection is still usable.
        // Otherwise the entry and row are dropped as if the close had worked.
        if (status != 0 && liveSSHSocket(*terminal)) {
          forwardRow(*terminal, entry.recordID,
                     "localhost:" + std::to_string(entry.localPort) + " is still open · dismiss to try again");
          complete(std::unexpected(
              failure(RemoteTransfer::sshFailure(status, errors, "The forward could not be closed").message)));
          return;
        }
        session->forwards.erase(target);
        removeRow(*terminal, entry.recordID);
        complete({});
      });
}

// True means that a forward with this row was found and its close requested, not that it has
// closed.
bool closeForward(const std::shared_ptr<TerminalRemoteView>& terminal, const std::string& recordID) {
  const auto session = terminal->sshSession();
  if (!session) return false;
  for (const auto& [target, entry] : session->forwards) {
    if (entry.recordID == recordID) {
      // The target is copied because the loop variable refers to a key inside the map, which the
      // close may change. Returning straight after keeps the loop from going on over a changed
      // map.
      closeForward(terminal, RemoteForwardTarget(target), nullptr);
      return true;
    }
  }
  return false;
}

void closeForwards(const std::shared_ptr<TerminalRemoteView>& terminal, const std::string& commandID) {
  const auto session = terminal->sshSession();
  if (!session) return;
  // Targets are gathered first, since closing while iterating could alter the map under the loop.
  // Forwards without a command never match, so lasting ones stay open.
  std::vector<RemoteForwardTarget> targets;
  for (const auto& [target, entry] : session->forwards) {
    if (entry.commandID == commandID && !session->closingForwards.contains(target)) targets.push_back(target);
  }
  for (const auto& target : targets) closeForward(terminal, target, nullptr);
}

// With "devbox" as the host, localhost:3000 forwarded to local port 3001 reads "devbox:3000 →
// localhost:3001". Before it is forwarded, the text ends in a hint that depends on whether a
// command is running.
std::string forwardDisplay(const TerminalRemoteView& terminal, const RemoteForwardTarget& target) {
  const auto port = std::to_string(target.port);
  std::string text = target.host == "localhost" ? place(terminal) + ":" + port
                                                : place(terminal) + " → " + target.sshHost() + ":" + port;
  const auto session = terminal.sshSession();
  const auto found = session ? session->forwards.find(target) : decltype(session->forwards.end()){};
  if (session && found != session->forwards.end()) return text + " → localhost:" + std::to_string(found->second.localPort);
  if (terminal.activeCommandID()) return text + " · Ctrl-click to forward and open";
  return text + " · use orvane forward for a background service";
}

// A preview only reports the address and opens no forward. Otherwise the result reaches the
// terminal through performLinkOutcome, unless the terminal has gone by then.
void openForwardLink(const std::shared_ptr<TerminalRemoteView>& terminal, const RemoteWebURL& url,
                     const RemoteForwardTarget& target, bool preview) {
  const std::string display = url.string();
  if (preview) {
    terminal->performLinkOutcome({RemoteLinkOutcome::Kind::unavailable, {}}, display);
    return;
  }
  std::optional<std::string> commandID = terminal->activeCommandID();
  const auto session = terminal->sshSession();
  // Without a running command, a new forward would have nothing whose end closes it, so only an
  // existing one may be used. If that one still belongs to an ended command, forward() refuses it.
  if (!commandID && !(session && session->forwards.contains(target))) {
    terminal->performLinkOutcome(
        {RemoteLinkOutcome::Kind::deny, "Start the server in the foreground, or use orvane forward for a background service."},
        display);
    return;
  }
  Weak weak = terminal;
  forward(terminal, target, std::move(commandID), [weak, url, display](std::expected<int, TerminalRemoteFailure> port) {
    auto terminal = weak.lock();
    if (!terminal) return;
    if (!port) {
      terminal->performLinkOutcome({RemoteLinkOutcome::Kind::deny, port.error().message}, display);
      return;
    }
    const auto local = RemoteForward::localURL(url, *port);
    if (!local) {
      terminal->performLinkOutcome({RemoteLinkOutcome::Kind::deny, "The link cannot be opened through the forward."},
                                   display);
      return;
    }
    // On success the local address is shown as well as opened; the refusals above show the address
    // as it was in the link.
    terminal->performLinkOutcome({RemoteLinkOutcome::Kind::open, local->string()}, local->string());
  });
}

}  // namespace orvane::TerminalRemote
