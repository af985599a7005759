// The running application as the automation controller meets it: the
// delegate's terminal windows, terminal views and previews, which adopt
// the controller's faces themselves, and its query handlers behind
// `answer`. Main thread only.
#pragma once

#include <functional>
#include <memory>

#include "OrvaneApp/automation/PermissionsHost.h"

namespace orvane {

class AppDelegate;
class AutomationActivity;
class TerminalView;
class PermissionsController;

class PermissionsAppHost final : public PermissionsHost {
 public:
  explicit PermissionsAppHost(std::weak_ptr<AppDelegate> delegate) : delegate_(std::move(delegate)) {}
  void setController(std::weak_ptr<PermissionsController> controller) { controller_ = std::move(controller); }
  void setActivity(std::weak_ptr<AutomationActivity> activity) { activity_ = std::move(activity); }

  // ---- PermissionsHost ----
  std::vector<std::shared_ptr<AutomationWindow>> terminalWindows() const override;
  std::shared_ptr<AutomationWindow> activeTerminalWindow() const override;
  std::vector<std::shared_ptr<AutomationPane>> previews() const override;
  std::vector<TerminalRecord> queryRecords() const override;
  void answer(const TerminalQuery& query, const QueryCaller& caller, std::optional<Uuid> origin, bool once,
              bool changeAllowed, bool protectedKeys, std::shared_ptr<QueryConnection> connection,
              QueryCompletion completion) override;
  std::vector<SettingsImportResult::Change> settingsChanges(const std::string& importing) override;
  void record(OrvaneEvent event, AutomationTerminal& terminal, std::optional<OrvaneEvent::Actor> actor) override;
  void record(OrvaneEvent event, OrvaneEvent::Actor actor) override;
  void permissionsChanged() override;
  void endEventStreams(std::optional<CallerIdentity::Run> run) override;

  // The settings window's list of programs, told when the store changed.
  std::function<void()> onPermissionsChanged;

 private:
  std::weak_ptr<AppDelegate> delegate_;
  std::weak_ptr<PermissionsController> controller_;
  std::weak_ptr<AutomationActivity> activity_;
};

}  // namespace orvane
