// The running application as the automation controller meets it: the
// delegate's windows, terminal views and previews behind the controller's
// faces, its query handlers behind `answer`, and its permission questions
// as libadwaita dialogs attached to the terminal windows.
//
// Each view and window keeps one face for as long as it lives: a handle
// the controller gets shares the view's (or window's) ownership, so a
// caller's pane reads as gone exactly when its view is gone, and what the
// controller remembers on a face (a pane's root process, a shown sheet)
// stays with it. Main thread only.
#pragma once

#include <functional>
#include <map>
#include <memory>

#include "OrvaneApp/automation/PermissionsHost.h"

namespace orvane {

class AppDelegate;
class AutomationActivity;
class DelegatePane;
class DelegateTerminal;
class DelegateWindow;
class PermissionsController;

class PermissionsAppHost final : public PermissionsHost, public std::enable_shared_from_this<PermissionsAppHost> {
 public:
  explicit PermissionsAppHost(std::weak_ptr<AppDelegate> delegate) : delegate_(std::move(delegate)) {}
  void setController(std::weak_ptr<PermissionsController> controller) { controller_ = std::move(controller); }
  void setActivity(std::weak_ptr<AutomationActivity> activity) { activity_ = std::move(activity); }

  // The faces of the delegate's objects; none for a null handle.
  std::shared_ptr<AutomationTerminal> terminal(const std::shared_ptr<DelegateTerminal>& view);
  std::shared_ptr<AutomationPane> preview(const std::shared_ptr<DelegatePane>& pane);
  std::shared_ptr<AutomationWindow> window(const std::shared_ptr<DelegateWindow>& window);
  // The view a terminal face stands for, none once it is gone.
  static std::shared_ptr<DelegateTerminal> viewOf(const AutomationTerminal& face);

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
  class Pane;
  class Preview;
  class Window;
  template <class Face, class Object>
  std::shared_ptr<Face> faceOf(std::map<const Object*, std::shared_ptr<Face>>& faces,
                               const std::shared_ptr<Object>& object);

  std::weak_ptr<AppDelegate> delegate_;
  std::weak_ptr<PermissionsController> controller_;
  std::weak_ptr<AutomationActivity> activity_;
  // Keyed by the object; an entry goes once its object is gone, when no
  // handle to its face can be left (every handle shares the object).
  mutable std::map<const DelegateTerminal*, std::shared_ptr<Pane>> panes_;
  mutable std::map<const DelegatePane*, std::shared_ptr<Preview>> previews_;
  mutable std::map<const DelegateWindow*, std::shared_ptr<Window>> windows_;
};

}  // namespace orvane
