// The last steps of the intake: an agent-channel registration must come
// from inside the terminal it names, a permitted query goes to the host
// with whether it may change settings, and a settings import that touches
// protected keys asks once more.
#include "OrvaneApp/automation/PermissionsController.h"
#include "OrvaneApp/automation/TerminalReference.h"
#include "OrvaneApp/base/DisplayText.h"
#include "OrvaneApp/settings/model/SettingsCatalog.h"

namespace orvane {

// Only an sshSession query that carries a token, a process ID and a terminal ID is checked; others
// pass straight through. The process is walked up to its root, the root is matched to a pane, and
// that pane must be the terminal named. A process under pane 1 that names pane 2 is refused.
std::expected<void, QueryFailure> PermissionsController::checkAgentRegistration(const TerminalQuery& query) {
  if (query.verb != TerminalQuery::Verb::sshSession || !query.agentToken || !query.pid || !query.id)
    return {};
  std::vector<TerminalRecord> records;
  if (auto host = host_.lock()) records = host->queryRecords();
  auto record = TerminalReference::resolve(*query.id, records);
  if (!record) return std::unexpected(record.error().queryFailure());
  std::optional<int32_t> root = processes_.root(processes_.app, *query.pid);
  // A process with no root under the application gives a null pane, which ends in the same refusal
  // as the wrong pane.
  std::shared_ptr<AutomationTerminal> pane = root ? terminal(*root, processes_.app) : nullptr;
  if (pane && pane->terminalID() == record->id) return {};
  return std::unexpected(
      QueryFailure{ReplyCode::notAllowed,
                   "An agent channel is registered by the orvane ssh that runs in its own terminal."});
}

void PermissionsController::dispatch(const TerminalQuery& query, const QueryCaller& caller,
                                     std::optional<Uuid> origin, bool once,
                                     std::shared_ptr<QueryConnection> connection,
                                     QueryCompletion completion) {
  // An import that only checks changes nothing, so it takes the ordinary path to the host; a real
  // one may first need the question about protected keys.
  if (query.verb == TerminalQuery::Verb::settingsImport && !query.check) {
    performSettingsImport(query, caller, origin, once, std::move(completion));
    return;
  }
  auto host = host_.lock();
  if (!host) return;
  // A caller with no program record keeps true. For a program only a standing "allowed" counts, so
  // a permission not yet decided gives false just as a refusal does.
  bool changeAllowed = true;
  if (const CallerIdentity::Program* program = caller.program())
    changeAllowed =
        permissions().decision(*program, Permission::changeSettings) == Permissions::Decision::allowed;
  host->answer(query, caller, origin, once, changeAllowed, false, std::move(connection),
               std::move(completion));
}

void PermissionsController::performSettingsImport(const TerminalQuery& query, const QueryCaller& caller,
                                                  std::optional<Uuid> origin, bool once,
                                                  QueryCompletion completion) {
  std::vector<SettingsImportResult::Change> changes;
  if (auto host = host_.lock()) changes = host->settingsChanges(query.text.value_or(""));
  std::string detail;
  bool anyProtected = false;
  for (const auto& change : changes) {
    // Only protected keys go into the question's text, one line for each. An import that changes
    // five keys, two of them protected, shows two lines, and an empty value is shown as "(none)".
    if (!SettingsCatalog::readOnly().contains(change.key)) continue;
    auto shown = [](const std::string& value) {
      return DisplayText::commandPreview(value.empty() ? "(none)" : value);
    };
    if (anyProtected) detail += "\n";
    detail += change.key + ": " + shown(change.from) + " \u2192 " + shown(change.to);
    anyProtected = true;
  }
  // Outside and remote callers are not asked about protected keys: their import runs at once with
  // protectedKeys false.
  const bool asks =
      caller.who.kind == QueryCaller::Kind::user || caller.who.kind == QueryCaller::Kind::program;
  if (!anyProtected || !asks) {
    runImport(query, caller, origin, once, false, std::move(completion));
    return;
  }
  std::optional<CallerIdentity::Program> program;
  if (const CallerIdentity::Program* p = caller.program()) program = *p;
  std::weak_ptr<PermissionsController> weak = weak_from_this();
  // A refusal or a missing answer does not cancel the import. It runs either way, and the answer
  // decides only whether protectedKeys is true. The lambda is mutable so that it can move the
  // completion out.
  requestPermission(
      Permission::changeProtectedSettings, program, caller.pane, detail,
      [weak, query, caller, origin, once, completion = std::move(completion)](Answer answer) mutable {
        if (auto self = weak.lock())
          self->runImport(query, caller, origin, once, answer.kind == Answer::Kind::allowed,
                          std::move(completion));
      });
}

void PermissionsController::runImport(const TerminalQuery& query, const QueryCaller& caller,
                                      std::optional<Uuid> origin, bool once, bool protectedKeys,
                                      QueryCompletion completion) {
  // The answer to a question can arrive long after performAs has returned, so the import enters
  // acting again for the same caller instead of relying on the earlier call.
  acting(caller, [&] {
    if (auto host = host_.lock())
      host->answer(query, caller, origin, once, true, protectedKeys, nullptr, std::move(completion));
  });
}

}  // namespace orvane
