// Exactly one completion per permitted query: each verb goes to the family
// that owns it, with the controller's reading limit held while the
// families answer in this turn.
#include "OrvaneApp/automation/QueryAnswers.h"

#include <set>
#include <utility>

#include "OrvaneApp/automation/AutomationActivity.h"
#include "OrvaneApp/automation/PermissionsController.h"
#include "OrvaneApp/base/TerminalID.h"
#include "OrvaneApp/preview/PreviewView.h"
#include "OrvaneApp/terminal/TerminalView.h"
#include "OrvaneApp/window/TerminalWindow.h"
#include "OrvaneApp/window/WindowRegistry.h"

namespace orvane {

namespace {

// The failure for a verb whose family is absent or declines it, for example "Orvane cannot answer
// events queries yet."
QueryFailure noHandler(TerminalQuery::Verb verb) {
  return QueryFailure{ReplyCode::unavailable,
                      "Orvane cannot answer " + std::string(TerminalQuery::verbName(verb)) + " queries yet."};
}

}  // namespace

// Every family shares this one registry, which is how a reading limit set on it in answer()
// reaches them. Only a reference is held, so the registry must outlive this object.
QueryAnswers::QueryAnswers(WindowRegistry& windows, std::string sshPath)
    : windows_(windows),
      terminals_(windows, std::move(sshPath)),
      previews_(windows),
      layout_(windows),
      settings_(windows) {}

// Looks the name up by exact match and falls back to terminal. A new settings verb must be added
// to the table: left out, it would reach settings_ through performTerminalQuery, which passes
// changeAllowed as true whatever the permission check said.
QueryAnswers::Route QueryAnswers::route(std::string_view verb) {
  static constexpr std::pair<std::string_view, Route> kRoutes[] = {
      {"layoutGet", Route::layout},        {"layoutSchema", Route::layout},
      {"layoutSet", Route::layout},        {"events", Route::events},
      {"settingsExport", Route::settings}, {"settingsKeys", Route::settings},
      {"settingsImport", Route::settings}, {"themeList", Route::settings},
      {"themeImport", Route::settings},
  };
  for (const auto& [name, found] : kRoutes) {
    if (name == verb) return found;
  }
  return Route::terminal;
}

void QueryAnswers::performTerminalQuery(const TerminalQuery& query, const std::optional<std::string>& source,
                                        QueryCompletion completion) {
  // Queries from outside come through `answer`, which sends the settings
  // verbs on with the permission check's flags before they get here.
  if (settings_.perform(query, true, false, completion)) return;
  // A family returns false for a verb that is not its own, so the completion is moved only into
  // the last call; moved earlier, it would be empty for the next family.
  if (previews_.perform(query, source, completion)) return;
  terminals_.perform(query, source, std::move(completion));
}

void QueryAnswers::answer(const TerminalQuery& query, const QueryCaller& caller, std::optional<Uuid> origin,
                          bool once, bool changeAllowed, bool protectedKeys,
                          std::shared_ptr<QueryConnection> connection, QueryCompletion completion) {
  // Stays nullopt when no controller is set or it has no limit. Once engaged, a key that is no
  // valid ID is dropped, so a list of nothing but such keys gives an empty set, not nullopt.
  std::optional<std::set<Uuid>> readable;
  if (auto controller = controller_.lock(); controller && controller->readable()) {
    readable.emplace();
    for (const std::string& key : *controller->readable())
      if (auto id = TerminalID::uuid(key)) readable->insert(*id);
  }
  windows_.setReadable(std::move(readable));
  dispatch(query, caller, origin, once, changeAllowed, protectedKeys, connection, std::move(completion));
  // Lifted as soon as dispatch returns, so a family that finishes later must have done its limited
  // reading before then.
  windows_.setReadable(std::nullopt);
}

void QueryAnswers::dispatch(const TerminalQuery& query, const QueryCaller& caller, std::optional<Uuid> origin,
                            bool once, bool changeAllowed, bool protectedKeys,
                            const std::shared_ptr<QueryConnection>& connection, QueryCompletion completion) {
  switch (route(TerminalQuery::verbName(query.verb))) {
    case Route::layout:
      layout_.perform(query, origin, std::move(completion));
      return;
    case Route::events:
      // The lock keeps the log alive through the call. When the log is gone the query still gets
      // its completion, as a failure.
      if (auto activity = activity_.lock())
        return activity->performEventsQuery(query, caller, once, connection, completion);
      completion(std::unexpected(noHandler(query.verb)));
      return;
    case Route::settings:
      // Here false means that nothing has been completed yet, so the failure below is the one
      // answer.
      if (!settings_.perform(query, changeAllowed, protectedKeys, completion))
        completion(std::unexpected(noHandler(query.verb)));
      return;
    case Route::terminal:
      break;
  }
  // The terminal families take the caller's pane as text, where the layout family takes the Uuid
  // itself.
  const std::optional<std::string> source =
      origin ? std::optional(TerminalID::string(*origin)) : std::nullopt;
  performTerminalQuery(query, source, std::move(completion));
}

std::vector<std::shared_ptr<AutomationWindow>> QueryAnswers::terminalWindows() const {
  std::vector<std::shared_ptr<AutomationWindow>> out;
  for (const auto& window : windows_.windows())
    if (window) out.push_back(window);
  return out;
}

std::shared_ptr<AutomationWindow> QueryAnswers::activeTerminalWindow() const {
  return windows_.activeTerminalWindow();
}

std::vector<std::shared_ptr<AutomationPane>> QueryAnswers::previews() const {
  std::vector<std::shared_ptr<AutomationPane>> out;
  // The registry's list may hold panes of other kinds or null, and the cast leaves both out. The
  // pointer handed on shares ownership, so a preview stays alive while the controller looks at it.
  for (const auto& pane : windows_.previews())
    if (PreviewView* preview = dynamic_cast<PreviewView*>(pane.get()))
      out.push_back(std::static_pointer_cast<PreviewView>(preview->shared_from_this()));
  return out;
}

std::vector<TerminalRecord> QueryAnswers::queryRecords() const { return windows_.records(); }

std::vector<SettingsImportResult::Change> QueryAnswers::settingsChanges(const std::string& importing) {
  return settings_.changes(importing);
}

void QueryAnswers::record(OrvaneEvent event, AutomationTerminal& terminal,
                          std::optional<OrvaneEvent::Actor> actor) {
  // The event is dropped without notice when the log is gone or the terminal is not a
  // TerminalView, since the log needs the concrete view.
  auto activity = activity_.lock();
  auto* view = dynamic_cast<TerminalView*>(&terminal);
  if (activity && view) activity->record(std::move(event), *view, std::move(actor));
}

void QueryAnswers::record(OrvaneEvent event, OrvaneEvent::Actor actor) {
  if (auto activity = activity_.lock()) activity->record(std::move(event), std::move(actor));
}

void QueryAnswers::permissionsChanged() {
  // The callback may be unset, and an empty std::function throws when called.
  if (onPermissionsChanged) onPermissionsChanged();
}

void QueryAnswers::endEventStreams(std::optional<CallerIdentity::Run> run) {
  // An empty run is passed on as it is; the log decides what it covers.
  if (auto activity = activity_.lock()) activity->endStreams(run);
}

}  // namespace orvane
