// Who a sender is: the walk of its ancestry to a pane, and the whoami
// answer that tells a caller how it is seen and treated.
#include <chrono>
#include <climits>
#include <cstdio>
#include <thread>

#include "OrvaneApp/automation/PermissionsController.h"
#include "OrvaneApp/base/DisplayText.h"

namespace orvane {

namespace {

// How long a call from the foreground job waits for the shell's report of
// the line it runs to reach the terminal.
constexpr std::chrono::milliseconds kPromptReportWait{250};

// What runs a D-Bus call from a prompt, as osascript runs an Apple event:
// the call is the program's behind it, or the user's where the prompt ran
// the tool itself.
bool isBusTool(const std::string& executable) {
  return executable == "/usr/bin/osascript" || executable == "/usr/bin/gdbus" ||
         executable == "/usr/bin/dbus-send" || executable == "/usr/bin/busctl";
}

}  // namespace

std::shared_ptr<AutomationTerminal> PermissionsController::terminal(int32_t root, int32_t app) {
  auto host = host_.lock();
  if (!host) return nullptr;
  std::vector<std::shared_ptr<AutomationTerminal>> views;
  for (const auto& window : host->terminalWindows())
    for (const auto& view : window->terminals()) views.push_back(view);
  auto rootOf = [&](AutomationTerminal& view) -> std::optional<int32_t> {
    if (!view.hasSurface()) return std::nullopt;
    int64_t foreground = view.foregroundPID();
    if (foreground < 1 || foreground > INT32_MAX) return std::nullopt;
    std::optional<int32_t> found = processes_.root(app, static_cast<int32_t>(foreground));
    view.rootProcess = found;
    return found;
  };
  for (const auto& view : views) {
    if (view->rootProcess != root) continue;
    if (rootOf(*view) == root) return view;
    break;
  }
  for (const auto& view : views)
    if (rootOf(*view) == root) return view;
  return nullptr;
}

bool PermissionsController::runsApplication(int32_t pid) const {
  const std::optional<CallerIdentity::Process> peer = processes_.table(pid);
  return peer && runsApplication(*peer);
}

bool PermissionsController::runsApplication(const CallerIdentity::Process& process) const {
  const std::optional<CallerIdentity::Process> self = processes_.table(processes_.app);
  return self && self->executable != "unknown" && process.executable == self->executable;
}

CallerIdentity::Skipping PermissionsController::skipping(
    QueryCaller::Route route, const std::optional<CallerIdentity::Process>& peer) const {
  const std::string helper = processes_.helperPath;
  const bool busCommandLine = route == QueryCaller::Route::appleEvent && peer && runsApplication(*peer);
  return [route, helper, busCommandLine](const CallerIdentity::Process& process) {
    // Linux has no signing teams, so the companion is known by its path;
    // the application's own command line runs for whoever started it.
    if (process.executable == helper || busCommandLine) return true;
    return route == QueryCaller::Route::appleEvent && isBusTool(process.executable);
  };
}

// Only the user stands behind a tool the walk looks through: the shell
// integration says the pane's prompt runs that very tool, as the job in
// the terminal's foreground.
bool PermissionsController::typedAtPrompt(const CallerIdentity::Process& peer, const AutomationTerminal& pane) {
  if (peer.group <= 0 || peer.group != pane.foregroundPID()) return false;
  std::optional<std::string> command = pane.runningCommand();
  // With the caller's job in the foreground the shell has written the line
  // it runs before starting it; a busy machine's terminal may not have read
  // it yet, so the report is waited for, a little.
  const auto until = std::chrono::steady_clock::now() + kPromptReportWait;
  while (!command && pane.waitsAtPrompt() && std::chrono::steady_clock::now() < until) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    command = pane.runningCommand();
  }
  if (!command) return false;
  return CallerIdentity::commandProgram(*command) == CallerIdentity::name(peer.executable);
}

QueryCaller PermissionsController::identifyCaller(int32_t pid, QueryCaller::Route route,
                                                  std::optional<Uuid> hint) {
  return identifyWith(pid, route, std::move(hint), processes_.table);
}

QueryCaller PermissionsController::identifyCaller(std::span<const CallerIdentity::Process> lineage,
                                                  QueryCaller::Route route, std::optional<Uuid> hint) {
  if (lineage.empty()) return {route, QueryCaller::Who::outside(), {}, hint, {}};
  return identifyWith(lineage.front().pid, route, std::move(hint),
                      [lineage](int32_t pid) -> std::optional<CallerIdentity::Process> {
                        for (const CallerIdentity::Process& process : lineage)
                          if (process.pid == pid) return process;
                        return std::nullopt;
                      });
}

QueryCaller PermissionsController::identifyWith(int32_t pid, QueryCaller::Route route,
                                                std::optional<Uuid> hint,
                                                const CallerIdentity::Table& table) {
  const std::optional<CallerIdentity::Process> peer = table(pid);
  const std::set<std::string> shells =
      processes_.installedShells ? processes_.installedShells() : std::set<std::string>{};
  CallerIdentity::Caller identified =
      CallerIdentity::identify(pid, processes_.app, skipping(route, peer), shells, table);
  if (auto* user = std::get_if<CallerIdentity::Caller::User>(&identified.value)) {
    auto pane = terminal(user->pane, processes_.app);
    if (pane && typedAtPrompt(*peer, *pane)) return {route, QueryCaller::Who::user(), pane, std::nullopt, {}};
    // Looked through to a prompt that did not start it, the peer is a
    // program in another's place, or one that exec'd it: it is itself.
    identified = CallerIdentity::identify(pid, processes_.app, nullptr, shells, table);
  }
  if (auto* program = std::get_if<CallerIdentity::Caller::Identified>(&identified.value)) {
    if (auto pane = terminal(program->pane, processes_.app))
      return {route, QueryCaller::Who::ofProgram(program->program), pane, std::nullopt, {}};
  }
  QueryCaller outside{route, QueryCaller::Who::outside(), {}, hint, {}};
  if (route == QueryCaller::Route::appleEvent && peer) {
    outside.sender = CallerIdentity::programOf(*peer, shells);
    if (!outside.sender)
      outside.sender = CallerIdentity::Program{
          DisplayText::line(CallerIdentity::name(peer->executable), CallerIdentity::nameLimit),
          {peer->pid, peer->start},
          std::nullopt,
          std::nullopt};
    // A sender has no key on Linux; its answers last until it exits.
    outside.sender->key.reset();
  }
  return outside;
}

std::optional<QueryFailure> PermissionsController::replacedCaller(
    std::span<const CallerIdentity::Process> lineage, const std::optional<CallerIdentity::Process>& now,
    QueryCaller::Route route) {
  const QueryFailure refusal{
      ReplyCode::notAllowed,
      "The program that sent this request has been replaced by another since it reached "
      "Orvane, so Orvane does not answer it."};
  if (lineage.empty()) return std::nullopt;
  const CallerIdentity::Process& then = lineage.front();
  if (!now || now->start != then.start || now->executable != then.executable ||
      now->arguments != then.arguments)
    return refusal;
  const CallerIdentity::Skipping skip = skipping(route, then);
  const std::set<std::string> shells =
      processes_.installedShells ? processes_.installedShells() : std::set<std::string>{};
  std::vector<CallerIdentity::Run> standing;
  std::vector<CallerIdentity::Run> lookedThrough;
  for (size_t i = 0; i < lineage.size(); ++i) {
    const CallerIdentity::Run run{lineage[i].pid, lineage[i].start};
    (CallerIdentity::standsForItself(lineage[i], i == 0, skip, shells) ? standing : lookedThrough)
        .push_back(run);
  }
  // The runs of earlier callers that exited go as new ones arrive, at
  // most once a sweep's interval, rather than on a timer of their own.
  const platform::DispatchInstant at = platform::dispatchNow();
  if (!seenRunsSwept_ || at - *seenRunsSwept_ >= runSweep) {
    seenRuns_.forgetExited([this](const CallerIdentity::Run& run) { return isRunning(run); });
    seenRunsSwept_ = at;
  }
  if (seenRuns_.replaced(lookedThrough, standing)) return refusal;
  return std::nullopt;
}

std::expected<QueryCaller, QueryFailure> PermissionsController::busCaller(const platform::BusCaller& sender,
                                                                          std::optional<Uuid> hint) {
  const auto known = busPeers_.find(sender.sender());
  const bool seen = known != busPeers_.end() && known->second.front().pid == sender.pid();
  std::vector<CallerIdentity::Process> lineage =
      seen ? known->second : CallerIdentity::lineage(sender.pid(), processes_.app, processes_.table);
  // What was read about a sender that has exited may be another process's.
  if (lineage.empty() || !sender.alive())
    return QueryCaller{QueryCaller::Route::appleEvent, QueryCaller::Who::outside(), {}, hint, {}};
  if (!seen && !sender.sender().empty() && busPeers_.size() < busPeerLimit)
    busPeers_[sender.sender()] = lineage;
  if (auto refusal = replacedCaller(lineage, processes_.table(sender.pid()), QueryCaller::Route::appleEvent))
    return std::unexpected(*refusal);
  return identifyCaller(lineage, QueryCaller::Route::appleEvent, std::move(hint));
}

void PermissionsController::watchBus(GDBusConnection* bus) {
  std::weak_ptr<PermissionsController> weak = weak_from_this();
  busArrivals_ = platform::BusArrivals::watch(
      bus,
      [weak](platform::BusCaller caller) {
        if (auto self = weak.lock()) self->busPeerJoined(caller);
      },
      [weak](const std::string& name) {
        if (auto self = weak.lock()) self->busPeers_.erase(name);
      });
}

void PermissionsController::busPeerJoined(const platform::BusCaller& caller) {
  if (busPeers_.size() >= busPeerLimit) {
    if (!busPeersFull_)
      std::fprintf(stderr,
                   "Orvane: more than %zu connections on the session bus; the next are read when they call\n",
                   busPeerLimit);
    busPeersFull_ = true;
    return;
  }
  busPeersFull_ = false;
  std::vector<CallerIdentity::Process> lineage =
      CallerIdentity::lineage(caller.pid(), processes_.app, processes_.table);
  // Read while the process lived, the records are its own.
  if (lineage.empty() || !caller.alive()) return;
  replacedCaller(lineage, lineage.front(), QueryCaller::Route::appleEvent);
  busPeers_[caller.sender()] = std::move(lineage);
}

CallerInfo PermissionsController::callerInfo(const QueryCaller& caller) const {
  CallerInfo info;
  std::optional<std::string> pane;
  if (auto view = caller.livePane()) pane = TerminalID::string(view->terminalID());
  switch (caller.who.kind) {
    case QueryCaller::Kind::user:
      info.caller = "user";
      info.pane = pane;
      info.hint =
          "A command typed at a terminal's prompt is yours: Orvane asks nothing, except to change protected "
          "settings.";
      return info;
    case QueryCaller::Kind::outside:
      info.caller = "outside";
      info.hint =
          "This command does not run in a Orvane terminal, so it asks through D-Bus, and Orvane asks you "
          "before it may read, type or change anything.";
      return info;
    case QueryCaller::Kind::program:
    case QueryCaller::Kind::remote:
      break;
  }
  const CallerIdentity::Program& program = *caller.program();
  const bool remote = program.host.has_value();
  info.caller = remote ? "remote" : "program";
  info.program = program.name;
  info.remembered = !remote && program.key.has_value();
  info.pane = pane;
  if (remote) info.host = program.host;
  std::vector<CallerInfo::Entry> entries;
  for (const Permissions::Standing& standing : permissions().standing(program)) {
    if (remote && standing.permission == Permission::changeProtectedSettings) continue;
    CallerInfo::Entry entry;
    entry.permission = std::string(Permissions::rawValue(standing.permission));
    entry.answer = standing.decision == Permissions::Decision::allowed   ? "allowed"
                   : standing.decision == Permissions::Decision::refused ? "refused"
                                                                         : "ask";
    if (standing.until) entry.until = std::string(Permissions::rawValue(*standing.until));
    entries.push_back(std::move(entry));
  }
  info.permissions = std::move(entries);
  info.hint = remote
                  ? "Every program on " + *program.host +
                        " that can reach this connection is treated alike. Answers last until it disconnects."
                  : "It may read and type into its own terminal and the panes it opened without asking.";
  return info;
}

}  // namespace orvane
