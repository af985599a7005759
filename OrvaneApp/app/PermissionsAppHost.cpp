/*
 * Passes the automation controller's questions and requests on to the application delegate, its
 * terminal registry and the activity recorder. These are held weakly and locked for the length of
 * a call, so during shutdown the lists come back empty, the active window null and a query fails
 * as unavailable. Answering a query also wraps the delegate's handlers in a reading limit, which
 * is set on the registry before they run and lifted afterwards.
 */
#include "OrvaneApp/app/PermissionsAppHost.h"

#include "OrvaneApp/app/AppDelegate.h"
#include "OrvaneApp/app/AutomationActivity.h"
#include "OrvaneApp/automation/PermissionsController.h"
#include "OrvaneApp/preview/PreviewView.h"
#include "OrvaneApp/settings/model/SettingsModel.h"
#include "OrvaneApp/settings/model/SettingsPanesModel.h"
#include "OrvaneApp/settings/panes/SettingsController.h"
#include "OrvaneApp/terminal/TerminalView.h"
#include "OrvaneApp/window/TerminalWindow.h"

namespace orvane {
namespace {

// Returning converts the window to its automation face, and the result shares ownership with the
// argument. Null stays null, which the callers rely on.
std::shared_ptr<AutomationWindow> terminalWindow(const std::shared_ptr<TerminalWindow>& window) {
  return std::dynamic_pointer_cast<TerminalWindow>(window);
}

}  // namespace

std::vector<std::shared_ptr<AutomationWindow>> PermissionsAppHost::terminalWindows() const {
  std::vector<std::shared_ptr<AutomationWindow>> out;
  auto delegate = delegate_.lock();
  if (!delegate) return out;
  for (const auto& window : delegate->terminalWindows())
    if (auto terminal = terminalWindow(window)) out.push_back(std::move(terminal));
  return out;
}

std::shared_ptr<AutomationWindow> PermissionsAppHost::activeTerminalWindow() const {
  auto delegate = delegate_.lock();
  return delegate ? terminalWindow(delegate->registry().activeTerminalWindow()) : nullptr;
}

std::vector<std::shared_ptr<AutomationPane>> PermissionsAppHost::previews() const {
  std::vector<std::shared_ptr<AutomationPane>> out;
  auto delegate = delegate_.lock();
  if (!delegate) return out;
  // Panes that are not a PreviewView are skipped. shared_from_this joins the ownership the pane
  // already has instead of starting a second count, and the static cast back is sound because the
  // dynamic cast has just proved the type.
  for (const auto& window : delegate->terminalWindows())
    for (const auto& pane : window->previews())
      if (PreviewView* preview = dynamic_cast<PreviewView*>(pane.get()))
        out.push_back(std::static_pointer_cast<PreviewView>(preview->shared_from_this()));
  return out;
}

std::vector<TerminalRecord> PermissionsAppHost::queryRecords() const {
  auto delegate = delegate_.lock();
  return delegate ? delegate->registry().records() : std::vector<TerminalRecord>{};
}

void PermissionsAppHost::answer(const TerminalQuery& query, const QueryCaller& caller, std::optional<Uuid> origin,
                                bool once, bool changeAllowed, bool protectedKeys,
                                std::shared_ptr<QueryConnection> connection, QueryCompletion completion) {
  auto delegate = delegate_.lock();
  // The completion is called on this path too, so the caller gets a reply instead of waiting for
  // one.
  if (!delegate)
    return completion(std::unexpected(QueryFailure{ReplyCode::unavailable, "Orvane is shutting down."}));
  // The reading limit holds while the handlers run in this turn.
  std::optional<std::set<Uuid>> readable;
  if (auto controller = controller_.lock(); controller && controller->readable()) {
    // An engaged set is a limit even while it is empty; nullopt means no limit. Keys that do not
    // parse as a terminal's UUID are left out, so three keys with one malformed allow two
    // terminals.
    readable.emplace();
    for (const std::string& key : *controller->readable())
      if (auto id = TerminalID::uuid(key)) readable->insert(*id);
  }
  delegate->registry().setReadable(std::move(readable));
  delegate->answer(query, caller, origin, once, changeAllowed, protectedKeys, std::move(connection),
                   std::move(completion));
  // The registry is shared with the rest of the application, so the limit must not stay on it
  // after this query.
  delegate->registry().setReadable(std::nullopt);
}

std::vector<SettingsImportResult::Change> PermissionsAppHost::settingsChanges(const std::string& importing) {
  auto delegate = delegate_.lock();
  if (!delegate) return {};
  // Declared outside the branch because it owns the model made there, while `model` is a plain
  // pointer that is used after the branch ends. An open settings controller's model is preferred,
  // and nothing is made then.
  AppDelegate::SettingsModels made;
  SettingsModel* model = delegate->settingsController() ? &delegate->settingsController()->model() : nullptr;
  if (model == nullptr) {
    made = delegate->makeSettingsModel();
    model = made.settings.get();
  }
  // A dry run that counts the protected keys as writable.
  auto result = model->cliImport(importing, true, true);
  // A failed import gives an empty list, the same as an import that changes nothing.
  return result ? result->changes : std::vector<SettingsImportResult::Change>{};
}

void PermissionsAppHost::record(OrvaneEvent event, AutomationTerminal& terminal,
                                std::optional<OrvaneEvent::Actor> actor) {
  auto activity = activity_.lock();
  auto* view = dynamic_cast<TerminalView*>(&terminal);
  // The event is dropped when the recorder is gone or when the terminal is not a TerminalView.
  if (activity && view) activity->record(std::move(event), *view, std::move(actor));
}

void PermissionsAppHost::record(OrvaneEvent event, OrvaneEvent::Actor actor) {
  if (auto activity = activity_.lock()) activity->record(std::move(event), std::move(actor));
}

void PermissionsAppHost::permissionsChanged() {
  // Checked first because calling an empty std::function throws.
  if (onPermissionsChanged) onPermissionsChanged();
}

void PermissionsAppHost::endEventStreams(std::optional<CallerIdentity::Run> run) {
  if (auto activity = activity_.lock()) activity->endStreams(run);
}

}  // namespace orvane
