// The agent channel's set-up: wait for the SSH host's private folder, read
// the control master's process ID, open a remote channel and have the
// master forward the host's socket to it. The session shows the progress.
#include <cassert>

#include "OrvaneApp/automation/AgentChannel.h"
#include "OrvaneApp/automation/PermissionsController.h"
#include "OrvaneApp/automation/RemoteChannel.h"
#include "OrvaneApp/base/DisplayText.h"
#include "OrvaneApp/remote/SSHSession.h"
#include "OrvaneApp/terminal/TerminalSettings.h"
#include "platform/dispatch/DispatchQueue.h"
#include "platform/dispatch/MainLoop.h"

namespace orvane {

namespace {

// Each ssh run of the set-up goes through here, so one that hangs has the same 15-second limit
// whichever step it belongs to.
RemoteRun sshRun(std::vector<std::string> arguments, std::string sshPath) {
  return RemoteRun{std::move(arguments), std::move(sshPath), std::chrono::seconds(15), 65536, false};
}

}  // namespace

// Call on the main thread. This only marks the channel pending and starts attempt 1; the rest
// happens in callbacks, from checkAgentFolder to forwardAgentChannel. The chain ends in "live" or
// "unavailable", or stops without a word once the controller, the pane or the session has gone.
void PermissionsController::setUpAgentChannel(const std::shared_ptr<AutomationTerminal>& terminal,
                                              const std::shared_ptr<SSHSession>& session,
                                              const std::string& token, const std::string& host,
                                              SessionOf sessionOf) {
  assert(platform::MainLoop::isMainThread());
  session->setAgentChannel("pending");
  checkAgentFolder(terminal, session, token, host, 1, std::move(sessionOf));
}

// The terminal and session are passed as weak pointers because ssh runs and retry delays lie
// between the steps: a pane closed meanwhile is not kept alive by its own set-up.
void PermissionsController::checkAgentFolder(std::weak_ptr<AutomationTerminal> terminal,
                                             std::weak_ptr<SSHSession> session, std::string token,
                                             std::string host, int attempt, SessionOf sessionOf) {
  auto live = session.lock();
  if (!live) return;
  std::weak_ptr<PermissionsController> weak = weak_from_this();
  sshRunner(
      sshRun(AgentChannel::checkArguments(live->socket(), token), settings_->sshPath()),
      [weak, terminal, session, token, host, attempt, sessionOf](int32_t status, std::string, std::string) {
        auto self = weak.lock();
        auto view = terminal.lock();
        auto current = session.lock();
        // The pane may have moved on to another session while ssh ran. A late result must not go
        // on to set up a channel for the old one.
        if (!self || !view || !current || sessionOf(*view) != current) return;
        if (status == 0) {
          self->sshRunner(
              sshRun(AgentChannel::checkMasterArguments(current->socket()), self->settings_->sshPath()),
              [weak, terminal, session, token, host, sessionOf](int32_t, std::string out, std::string err) {
                if (auto self = weak.lock())
                  self->forwardAgentChannel(terminal, session, token, host,
                                            DisplayText::repairedUtf8(err + out), sessionOf);
              });
          return;
        }
        // Attempts count from 1, so the limit is the total number of checks. With a limit of 3,
        // failures 1 and 2 each schedule another check and failure 3 falls through to
        // "unavailable".
        if (attempt < agentChannelAttempts) {
          platform::DispatchQueue::main().asyncAfter(
              agentChannelRetry, [weak, terminal, session, token, host, attempt, sessionOf] {
                auto self = weak.lock();
                if (self && terminal.lock() && session.lock())
                  self->checkAgentFolder(terminal, session, token, host, attempt + 1, sessionOf);
              });
          return;
        }
        // The reason is stored before the state changes, so it is already there when the channel
        // becomes "unavailable".
        current->agentProblem = "the host's private folder for Orvane did not appear, or is not private";
        current->setAgentChannel("unavailable");
      });
}

void PermissionsController::forwardAgentChannel(std::weak_ptr<AutomationTerminal> terminal,
                                                std::weak_ptr<SSHSession> session, std::string token,
                                                std::string host, std::string masterOutput,
                                                SessionOf sessionOf) {
  auto view = terminal.lock();
  auto current = session.lock();
  // Another ssh run has passed since the last check, so the pane and its session are compared
  // again before a socket is opened for them.
  if (!view || !current || sessionOf(*view) != current) return;
  std::optional<int32_t> master = AgentChannel::masterPID(masterOutput);
  auto opened = openRemoteChannel(view, current, host);
  if (!opened) {
    current->agentProblem = "Orvane could not open its socket: " + opened.error().message;
    current->setAgentChannel("unavailable");
    return;
  }
  std::shared_ptr<RemoteChannel> channel = *opened;
  // The master's process ID joins the channel's peers before the forward is requested. When none
  // was found in the output, set-up still goes on, with no peer added here.
  if (master) channel->peers.insert(*master);
  std::weak_ptr<PermissionsController> weak = weak_from_this();
  // A weak pointer lets the channel be closed while ssh runs; the callback then finds nothing to
  // lock and leaves the state alone.
  std::weak_ptr<RemoteChannel> weakChannel = channel;
  const std::string sshPath = settings_->sshPath();
  const std::string local = channel->path();
  sshRunner(
      sshRun(AgentChannel::forwardArguments(current->socket(), token, local, false), sshPath),
      [weak, session, weakChannel, token, local, sshPath](int32_t status, std::string, std::string err) {
        auto self = weak.lock();
        auto current = session.lock();
        auto channel = weakChannel.lock();
        if (!self || !current || !channel) return;
        if (status != 0) {
          // The local socket was opened before the forward was asked for, so a refused forward has
          // to close it again.
          self->closeRemoteChannel(channel);
          current->agentProblem = AgentChannel::refusal(DisplayText::repairedUtf8(err));
          current->setAgentChannel("unavailable");
          return;
        }
        current->setAgentChannel("live");
        if (!current->shared()) return;
        // The end handler holds copies of the socket, token and paths rather than the session, so
        // it needs nothing from a session that is over. It repeats the forward's arguments with
        // the last flag turned to true and ignores the outcome.
        current->whenEnded([weak, socket = current->socket(), token, local, sshPath] {
          if (auto self = weak.lock())
            self->sshRunner(sshRun(AgentChannel::forwardArguments(socket, token, local, true), sshPath),
                            [](int32_t, std::string, std::string) {});
        });
      });
}

}  // namespace orvane
