// The answers of the queries the permissions controller lets through, and
// the application as the controller reaches it (its host): the route table
// sends each verb to the family that answers it (terminals, previews,
// layout, settings) or to the event log, and the host side lists the
// windows, panes and records the controller's rules read. Each family is
// handed the window registry; what they need of the application comes
// through the callbacks the application sets on them. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "OrvaneApp/automation/LayoutAnswers.h"
#include "OrvaneApp/automation/PermissionsHost.h"
#include "OrvaneApp/automation/PreviewAnswers.h"
#include "OrvaneApp/automation/SettingsAnswers.h"
#include "OrvaneApp/automation/TerminalAnswers.h"

namespace orvane {

class AutomationActivity;
class PermissionsController;
class WindowRegistry;

class QueryAnswers final : public PermissionsHost {
 public:
  QueryAnswers(WindowRegistry& windows, std::string sshPath);

  // Which family answers a permitted query, by the verb's case name
  // ("layoutGet", "events", "themeImport", ...).
  enum class Route { layout, events, settings, terminal };
  static Route route(std::string_view verb);

  TerminalAnswers& terminalAnswers() { return terminals_; }
  PreviewAnswers& previewAnswers() { return previews_; }
  LayoutAnswers& layoutAnswers() { return layout_; }
  SettingsAnswers& settingsAnswers() { return settings_; }

  // The controller whose reading limit holds while a query is answered,
  // and the event log that answers the events verb and records events.
  void setController(std::weak_ptr<PermissionsController> controller) { controller_ = std::move(controller); }
  void setActivity(std::weak_ptr<AutomationActivity> activity) { activity_ = std::move(activity); }
  // The permissions store changed.
  std::function<void()> onPermissionsChanged;

  // A terminal query from inside the application: settings, then preview,
  // then terminal verbs; `source` is the caller's own pane, if any.
  void performTerminalQuery(const TerminalQuery& query, const std::optional<std::string>& source,
                            QueryCompletion completion);

  // ---- PermissionsHost ----
  std::vector<std::shared_ptr<AutomationWindow>> terminalWindows() const override;
  std::shared_ptr<AutomationWindow> activeTerminalWindow() const override;
  std::vector<std::shared_ptr<AutomationPane>> previews() const override;
  std::vector<TerminalRecord> queryRecords() const override;
  void answer(const TerminalQuery& query, const QueryCaller& caller, std::optional<Uuid> origin, bool once,
              bool changeAllowed, bool protectedKeys, std::shared_ptr<QueryConnection> connection,
              QueryCompletion completion) override;
  std::vector<SettingsImportResult::Change> settingsChanges(const std::string& importing) override;
  void record(OrvaneEvent event, AutomationTerminal& terminal,
              std::optional<OrvaneEvent::Actor> actor) override;
  void record(OrvaneEvent event, OrvaneEvent::Actor actor) override;
  void permissionsChanged() override;
  void endEventStreams(std::optional<CallerIdentity::Run> run) override;

 private:
  // Sends a permitted query to its family.
  void dispatch(const TerminalQuery& query, const QueryCaller& caller, std::optional<Uuid> origin, bool once,
                bool changeAllowed, bool protectedKeys, const std::shared_ptr<QueryConnection>& connection,
                QueryCompletion completion);

  WindowRegistry& windows_;
  TerminalAnswers terminals_;
  PreviewAnswers previews_;
  LayoutAnswers layout_;
  SettingsAnswers settings_;
  std::weak_ptr<PermissionsController> controller_;
  std::weak_ptr<AutomationActivity> activity_;
};

}  // namespace orvane
