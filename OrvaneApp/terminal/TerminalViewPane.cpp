/*
 * Gives a terminal view its pane-level commands: sending input, reading the screen, steering the
 * search, reporting facts about the pane and saving its state. Much of this is forwarded to the
 * engine surface held in surface_ or to the activity model, and several methods check for a
 * missing surface and then answer with nothing, zero or no action. Callers that need recent
 * program output to be visible first go through afterOutputApplied, which polls on the main queue
 * until the engine has caught up or half a second has passed.
 */
#include "OrvaneApp/jobs/TerminalActivity.h"
#include "OrvaneApp/remote/SSHSession.h"
#include "OrvaneApp/terminal/TerminalRemote.h"
#include "OrvaneApp/terminal/TerminalSearchBar.h"
#include "OrvaneApp/terminal/TerminalSurfaceReads.h"
#include "OrvaneApp/terminal/TerminalView.h"
#include "platform/dispatch/DispatchQueue.h"

namespace orvane {

// The result shares ownership with the view itself but points at the TerminalView part of it, so
// it keeps the whole view alive. A null view or one of another type fails the cast and gives
// nullptr.
std::shared_ptr<TerminalView> TerminalView::fromView(platform::View* view) {
  auto* terminal = dynamic_cast<TerminalView*>(view);
  return terminal != nullptr ? std::shared_ptr<TerminalView>(view->shared_from_this(), terminal) : nullptr;
}

std::shared_ptr<TerminalView> TerminalView::sharedSelf() {
  return std::static_pointer_cast<TerminalView>(shared_from_this());
}

// The length goes along with the pointer, because a string_view need not end in a NUL byte.
// Without a surface the text is dropped, not queued.
void TerminalView::sendText(std::string_view text) {
  if (surface_ != nullptr) plinket_surface_text(surface_, text.data(), text.size());
}

void TerminalView::sendKey(const plinket_input_key_s& key) {
  if (surface_ != nullptr) plinket_surface_key(surface_, key);
}

int64_t TerminalView::gridRows() const {
  return surface_ != nullptr ? plinket_surface_size(surface_).rows : 0;
}

std::shared_ptr<TerminalCanvasView> TerminalView::canvasView() const {
  const TerminalPanelHost* host = panel();
  return host != nullptr ? host->canvasView() : nullptr;
}

// Facts exist only while the pane has a surface. The remote part is filled in from two independent
// sources: the host comes from the shells' context reports, the channel and forwards from the
// registered SSH session, so either may be present without the other.
std::optional<PaneFacts> TerminalView::facts() const {
  if (surface_ == nullptr) return std::nullopt;
  PaneFacts facts;
  facts.id = terminalID_;
  facts.key = paneKey_;
  facts.title = paneTitle();
  facts.workingDirectory = workingDirectory_;
  facts.commandRunning = activity_->sessionSnapshot().commandRunning;
  const TerminalContextStore& context = activity_->context();
  if (const auto host = context.remoteHost())
    facts.remote = TerminalRemoteHost{host->host, host->user, host->cwd, context.remoteKind()};
  if (const std::shared_ptr<SSHSession> session = sshSession()) {
    // Set before the socket check, so a session whose master is gone still reports its agent
    // channel.
    facts.agentChannel = session->agentChannel();
    // A master that is gone has no forwards left to list.
    if (TerminalRemote::liveSSHSocket(*remoteView())) {
      facts.sharedConnection = session->shared();
      for (const auto& [target, entry] : session->forwards)
        facts.forwards.push_back(PaneForward{ForwardTarget{target.host, target.port}, entry.localPort});
    }
  }
  return facts;
}

// Needs no surface, so a pane that has not started yet can be saved too. The title stored is the
// user's own, not the one a program reported.
std::optional<TerminalSession::Pane> TerminalView::savedPane() const {
  TerminalSession::Terminal saved;
  saved.directory = workingDirectory_;
  saved.name = alias_;
  saved.title = customTitle_;
  saved.id = terminalID_;
  // The default zoom is left out of the saved state: 1 stores nothing, 1.5 stores 1.5.
  if (zoomFactor_ != 1) saved.zoom = zoomFactor_;
  return TerminalSession::Pane{std::move(saved)};
}

void TerminalView::close() { performAction("closeFromMenu:"); }

// No value means there is no search bar; an empty string means a bar is there with nothing typed
// in it.
std::optional<std::string> TerminalView::searchBarText() const {
  const TerminalSearchBar* bar = searchBar();
  return bar != nullptr ? std::optional(bar->needle()) : std::nullopt;
}

// The skip count is ignored here: a call with "ab" and 3 opens the bar exactly as "ab" and 0
// would.
void TerminalView::showSearch(std::optional<std::string> needle, int64_t /*skipping*/) {
  showSearch(std::move(needle), true);
}

void TerminalView::findNext(bool forward) { binding(forward ? "navigate_search:next" : "navigate_search:previous"); }

void TerminalView::useSelectionForFind() { binding("search_selection"); }

// The completion runs before this returns, on the caller's stack, so it must not rely on being
// called later.
void TerminalView::readText(std::function<void(std::optional<std::string>)> completion) {
  completion(readText(TerminalTextRange::screen()));
}

// True says that a handler took the request, not that the pane has closed. With no handler it
// returns false and nothing has happened.
bool TerminalView::closeRequested(bool needsConfirm) {
  if (!onCloseRequest) return false;
  onCloseRequest(needsConfirm);
  return true;
}

std::optional<std::string> TerminalView::outputHistory(int lines) { return terminalOutputHistory(surface_, lines); }

std::optional<std::string> TerminalView::readScreen(bool screenOnly, bool styled, int64_t lines) {
  return terminalReadScreen(surface_, screenOnly, styled, lines);
}

namespace {

// The output a program wrote just before asking is taken and applied within
// a few milliseconds; a loaded machine may take longer, a flood far longer.
constexpr auto kOutputCheck = std::chrono::milliseconds(1);
// Caps the wait as a whole, not each check. At one millisecond between checks, a mark that is
// never reached costs at most about 500 rounds.
constexpr auto kOutputWaitLimit = std::chrono::milliseconds(500);

// Calls then once, whichever comes first: the view is gone, its surface is gone, the mark is
// applied or the deadline has passed. The callback is not told which, so it must look at the view
// afresh.
void whenOutputApplied(const std::weak_ptr<TerminalView>& weak, uint64_t mark,
                       std::chrono::steady_clock::time_point deadline, std::function<void()> then) {
  // Locked anew in each round and released between rounds, so that waiting does not keep a closed
  // pane alive. The tests below run in this order because the surface may be asked only once it is
  // known to exist.
  const std::shared_ptr<TerminalView> view = weak.lock();
  if (!view || view->surface() == nullptr || zindle_surface_output_applied(view->surface(), mark) ||
      std::chrono::steady_clock::now() >= deadline)
    return then();
  // The lambda is mutable so that the callback can be moved on from round to round instead of
  // copied.
  platform::DispatchQueue::main().asyncAfter(kOutputCheck, [weak, mark, deadline, then = std::move(then)]() mutable {
    whenOutputApplied(weak, mark, deadline, std::move(then));
  });
}

}  // namespace

// The mark and the deadline are taken once, here, so every check asks about the same point in the
// output and the limit does not slide. If there is no surface or nothing is left to apply, then
// runs before this returns.
void TerminalView::afterOutputApplied(std::function<void()> then) {
  if (surface_ == nullptr) return then();
  whenOutputApplied(sharedSelf(), zindle_surface_output_mark(surface_),
                    std::chrono::steady_clock::now() + kOutputWaitLimit, std::move(then));
}

std::optional<TerminalInputState> TerminalView::inputState() { return terminalInputState(surface_); }

std::optional<std::string> TerminalView::commandInputs(int64_t prompts) {
  return terminalCommandInputs(surface_, prompts);
}

// False also covers a terminal whose input state is unknown, so it does not prove that a command
// is running.
bool TerminalView::waitsAtPrompt() const {
  const std::optional<TerminalInputState> state = terminalInputState(surface_);
  return state && state->atPrompt;
}

std::optional<std::string> TerminalView::runningCommand() const {
  // The shell's marks tell its prompt and the line typed there; once the
  // shell has left the prompt, that line is the command it runs.
  const std::optional<TerminalInputState> state = terminalInputState(surface_);
  if (!state || state->atPrompt) return std::nullopt;
  const std::optional<std::string> inputs = terminalCommandInputs(surface_, 1);
  if (!inputs) return std::nullopt;
  // The inputs are separated by NUL bytes and only the first is wanted: "make test\0ls" gives
  // "make test". With no NUL in the text, find returns npos and substr keeps all of it.
  std::string line = inputs->substr(0, inputs->find('\0'));
  if (line.empty()) return std::nullopt;
  return line;
}

std::optional<TerminalCommandRead> TerminalView::readCommand(bool styled, int64_t lines, int64_t position) {
  return terminalReadCommand(surface_, styled, lines, position);
}

std::vector<std::string> TerminalView::runningCommands() const { return activity_->context().runningCommands(); }

std::vector<TerminalCommandResult> TerminalView::recentResults() const {
  std::vector<TerminalCommandResult> results;
  for (const auto& result : activity_->context().recentResults())
    results.push_back({result.text, result.status, result.duration, result.finishedAt, result.directory});
  // The view's own history stands in only when the context has no results and no remote shell.
  // With a remote shell, an empty list is returned as it is.
  if (results.empty() && !activity_->context().hasRemoteShell()) return commandHistory_.newestFirst();
  return results;
}

std::optional<TerminalLastCommand> TerminalView::lastCommand() const {
  // A query runs as a command of its own: the one before it is the last.
  const auto& last = activity_->lastFinishedCommand();
  if (!last) return std::nullopt;
  return TerminalLastCommand{last->exitCode, last->durationMs, last->finishedAt};
}

void TerminalView::setLaunch(std::optional<std::string> command, std::optional<std::string> completionID) {
  launchCommand = std::move(command);
  launcherCompletionID = std::move(completionID);
}

// A view outside a window is measured at a scale of 1.
platform::Size TerminalView::measuredTerminalSize(int columns) const {
  const double scale = window() != nullptr ? window()->backingScaleFactor() : 1;
  return canvasNewTerminalSize(*this, columns, scale);
}

// Zero means there is no surface to measure, so check it before dividing by it.
double TerminalView::surfaceCellWidth() const {
  const auto grid = surfaceGrid();
  return grid ? grid->cellWidthPixels : 0;
}

}  // namespace orvane
