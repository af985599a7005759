// The delegate's event hooks joined to the automation event log: what the
// delegate, the terminal views and the permissions report becomes an event
// with its actor, and the events verb is answered from the same log.
#include <algorithm>
#include <any>

#include "OrvaneApp/app/AppCommands.h"
#include "OrvaneApp/app/AppDelegate.h"
#include "OrvaneApp/automation/AutomationActivity.h"
#include "OrvaneApp/terminal/TerminalSettings.h"
#include "OrvaneApp/terminal/TerminalView.h"

namespace orvane {

namespace {

// An unknown type name gives nothing, and the record methods then return without logging.
std::optional<OrvaneEvent> event(std::string_view type) {
  const auto kind = OrvaneEvent::kindNamed(type);
  return kind ? std::optional(OrvaneEvent(*kind)) : std::nullopt;
}

std::optional<OrvaneEvent::Actor> actorOf(const std::any* actor) {
  // The pointer form of any_cast gives null for another type instead of throwing. A missing actor
  // and one of the wrong type therefore both come back empty, and each caller supplies its own
  // fallback.
  const auto* given = actor ? std::any_cast<OrvaneEvent::Actor>(actor) : nullptr;
  return given ? std::optional(*given) : std::nullopt;
}

// A terminal's own report: its command, program status, bell or close.
std::optional<OrvaneEvent> terminalEvent(const TerminalEvent& reported) {
  auto made = event(reported.kind);
  if (!made) return std::nullopt;
  // The untrusted part is made when either text is there, so an event without both has none at
  // all.
  if (reported.title || reported.message) made->untrusted = OrvaneEvent::Untrusted{reported.title, reported.message, {}, {}};
  if (reported.exit) made->exit = *reported.exit;
  made->durationMs = reported.durationMs;
  made->task = reported.task;
  made->state = reported.state;
  // Only preview is passed on. Any other pane kind leaves the event's kind as it was built.
  if (reported.paneKind == "preview") made->kind = "preview";
  return made;
}

}  // namespace

void AppCommands::startActivity(const std::shared_ptr<TerminalSettings>& settings) {
  auto delegate = delegate_.lock();
  // permissions_ must already be set, which startAutomation sees to. If the delegate has gone, the
  // log gets an empty registry handle.
  activity_ = std::make_shared<AutomationActivity>(
      delegate ? delegate->registryHandle() : std::weak_ptr<const WindowRegistry>{}, settings, permissions_);
  activity_->setUp();
  // The hook is stored in the settings and holds the log weakly, so the settings do not keep it
  // alive. Later reports are then dropped.
  settings->onActivity = [weak = std::weak_ptr(activity_)](const TerminalEvent& reported, TerminalView& view) {
    auto activity = weak.lock();
    auto made = terminalEvent(reported);
    if (activity && made) activity->record(std::move(*made), view, std::nullopt);
  };
}

void AppCommands::recordPaneEvent(std::string_view type, DelegatePane& pane, const std::any* actor) {
  auto made = event(type);
  // Without an actor a pane event is credited to the user, where recordAppPaneEvent credits the
  // application. Callers choose between the two by who acted when no query did.
  if (activity_ && made) activity_->record(std::move(*made), pane, actorOf(actor).value_or(OrvaneEvent::Actor::user()));
}

void AppCommands::recordPaneFocus(DelegatePane& pane) {
  if (!activity_) return;
  // This hook is given no actor, so it asks for the one the controller names now. The optional is
  // kept in a local because actorOf takes a pointer into it.
  const std::optional<std::any> actor = queryActor();
  activity_->recordFocus(pane, actorOf(actor ? &*actor : nullptr).value_or(OrvaneEvent::Actor::user()));
}

void AppCommands::recordTerminalEvent(std::string_view type, TerminalView& terminal) {
  auto made = event(type);
  // No actor is named for a terminal's event, just as in the onActivity hook.
  if (activity_ && made) activity_->record(std::move(*made), terminal, std::nullopt);
}

void AppCommands::recordAppPaneEvent(std::string_view type, DelegatePane& pane, const std::any* actor) {
  auto made = event(type);
  if (!activity_ || !made) return;
  const auto facts = pane.facts();
  // Only opening and closing say which kind of pane it was.
  if (facts && facts->preview && (type == "pane.opened" || type == "pane.closed")) made->kind = "preview";
  activity_->record(std::move(*made), pane, actorOf(actor).value_or(OrvaneEvent::Actor::app()));
}

void AppCommands::recordWorkspaceEvent(std::string_view type, const DelegateWorkspace& workspace,
                                       const std::any* queryActor, bool byApp, std::string_view what) {
  auto made = event(type);
  if (!activity_ || !made) return;
  if (!what.empty()) made->what = std::string(what);
  // An actor from a query wins over both fallbacks. With none given, byApp true credits the
  // application and false the user.
  const OrvaneEvent::Actor fallback = byApp ? OrvaneEvent::Actor::app() : OrvaneEvent::Actor::user();
  activity_->record(std::move(*made), workspace, actorOf(queryActor).value_or(fallback));
}

namespace {

// The keys come by value, so sorting them leaves the caller's list alone. The same set is logged
// in the same order however it was gathered, and repeats stay.
OrvaneEvent settingsChanged(std::vector<std::string> keys, std::string source) {
  OrvaneEvent changed(OrvaneEvent::Kind::settingsChanged);
  std::sort(keys.begin(), keys.end());
  changed.keys = std::move(keys);
  changed.source = std::move(source);
  return changed;
}

}  // namespace

void AppCommands::recordSettingsChanged(const std::vector<std::string>& keys) {
  if (activity_) activity_->record(settingsChanged(keys, "settings"), OrvaneEvent::Actor::user());
}

void AppCommands::recordSettingsChanged(const std::vector<std::string>& keys, const std::any* actor) {
  // The source tells the two overloads apart in the log: this one writes command and falls back to
  // the application, the other writes settings and always credits the user.
  if (activity_) activity_->record(settingsChanged(keys, "command"), actorOf(actor).value_or(OrvaneEvent::Actor::app()));
}

void AppCommands::recordAppEvent(std::string_view type, std::string_view what) {
  auto made = event(type);
  if (!activity_ || !made) return;
  // An empty text leaves the field unset instead of logging an empty string.
  if (!what.empty()) made->what = std::string(what);
  activity_->record(std::move(*made), OrvaneEvent::Actor::user());
}

}  // namespace orvane
