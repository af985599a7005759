// Who a sender is: the walk of its ancestry to a pane, and the whoami
// answer that tells a caller how it is seen and treated.
#include <climits>

#include "OrvaneApp/automation/PermissionsController.h"
#include "OrvaneApp/base/DisplayText.h"

namespace orvane {

namespace {

// What runs a D-Bus call from a prompt, as osascript runs an Apple event:
// the call is the user's or the program's behind it.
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
  const std::optional<CallerIdentity::Process> self = processes_.table(processes_.app);
  const std::optional<CallerIdentity::Process> peer = processes_.table(pid);
  return self && peer && self->executable != "unknown" && peer->executable == self->executable;
}

QueryCaller PermissionsController::identifyCaller(int32_t pid, QueryCaller::Route route,
                                                  std::optional<Uuid> hint) {
  const std::string helper = processes_.helperPath;
  const bool busCommandLine = route == QueryCaller::Route::appleEvent && runsApplication(pid);
  CallerIdentity::Skipping skipping = [route, helper, busCommandLine](const CallerIdentity::Process& peer) {
    // Linux has no signing teams, so the companion is known by its path;
    // the application's own command line runs for whoever started it.
    if (peer.executable == helper || busCommandLine) return true;
    return route == QueryCaller::Route::appleEvent && isBusTool(peer.executable);
  };
  const std::set<std::string> shells =
      processes_.installedShells ? processes_.installedShells() : std::set<std::string>{};
  CallerIdentity::Caller identified =
      CallerIdentity::identify(pid, processes_.app, skipping, shells, processes_.table);
  if (auto* user = std::get_if<CallerIdentity::Caller::User>(&identified.value)) {
    if (auto pane = terminal(user->pane, processes_.app))
      return {route, QueryCaller::Who::user(), pane, std::nullopt, {}};
  } else if (auto* program = std::get_if<CallerIdentity::Caller::Identified>(&identified.value)) {
    if (auto pane = terminal(program->pane, processes_.app))
      return {route, QueryCaller::Who::ofProgram(program->program), pane, std::nullopt, {}};
  }
  QueryCaller outside{route, QueryCaller::Who::outside(), {}, hint, {}};
  if (route == QueryCaller::Route::appleEvent) {
    if (std::optional<CallerIdentity::Process> sender = processes_.table(pid)) {
      outside.sender = CallerIdentity::programOf(*sender, shells);
      if (!outside.sender)
        outside.sender = CallerIdentity::Program{
            DisplayText::line(CallerIdentity::name(sender->executable), CallerIdentity::nameLimit),
            {sender->pid, sender->start},
            std::nullopt,
            std::nullopt};
      // A sender has no key on Linux; its answers last until it exits.
      outside.sender->key.reset();
    }
  }
  return outside;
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
