// The one settings window of the application: its models made when it
// opens, shown on the page and at the frame it had when it last closed,
// its fields compared once per turn after a change settles (each change
// reported with the names that differ), and the settings files handed to
// the application imported into it after asking.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "OrvaneApp/settings/model/SettingsDestination.h"
#include "OrvaneApp/settings/model/SettingsPanesModel.h"
#include "platform/appkit/Geometry.h"

namespace orvane {

class SettingsController;
class SettingsModel;
class SettingsWindowHost;

class SettingsWindowPresenter : public std::enable_shared_from_this<SettingsWindowPresenter> {
 public:
  // The exported fields, each name with its values joined by line feeds.
  using Fields = std::map<std::string, std::string, std::less<>>;
  // What the window needs from the application; each is required.
  struct Callbacks {
    std::function<SettingsModels()> makeModels;
    std::function<std::shared_ptr<SettingsWindowHost>(SettingsController&)> makeWindow;
    std::function<std::vector<AutomationProgramListing>()> automationPrograms;
    std::function<void(const std::string& id)> removeAutomationProgram;
    // The names of the fields a change in the window changed.
    std::function<void(const std::vector<std::string>&)> recordChanged;
    // (message, detail) -> confirmed.
    std::function<bool(const std::string&, const std::string&)> confirm;
    // (file name, protected changes) -> allowed.
    std::function<bool(const std::string&, const std::string&)> confirmProtected;
    // (title, message): an alert with "OK".
    std::function<void(const std::string&, const std::string&)> alert;
  };

  static std::shared_ptr<SettingsWindowPresenter> make(Callbacks callbacks);

  static Fields fields(const std::vector<std::pair<std::string, std::string>>& exported);
  // The names whose values differ, present on one side only included, in
  // ascending order.
  static std::vector<std::string> changedKeys(const Fields& baseline, const Fields& current);

  // Opens the window, or brings the open one forward.
  void show();
  void showPage(SettingsDestination page);
  // Starts comparing fields after each turn in which the model changed;
  // `fields` reads them, none once the model is gone or no longer the
  // window's.
  void observe(std::function<std::optional<Fields>()> fields);
  // The model announced a change (before it is applied).
  void modelWillChange();
  // A model's fields changed outside the window's tracking: they are the
  // new baseline when it is the open window's model.
  void modelImported(const SettingsModel& model);

  // Settings files opened with the application, imported by importPending.
  void addPendingFiles(const std::vector<std::string>& files);
  void importPending();

  // The open window's models, else none.
  const SettingsModels& models() const { return models_; }
  bool isOpen() const { return controller_ != nullptr; }
  SettingsController* controller() const { return controller_.get(); }
  const std::shared_ptr<SettingsWindowHost>& window() const { return window_; }
  SettingsPanesModel* panes() const { return models_.panes.get(); }
  SettingsDestination destination() const { return destination_; }
  std::optional<platform::Rect> frame() const { return frame_; }

 private:
  explicit SettingsWindowPresenter(Callbacks callbacks) : callbacks_(std::move(callbacks)) {}
  void watchClosing();

  Callbacks callbacks_;
  SettingsModels models_;
  std::shared_ptr<SettingsController> controller_;
  std::shared_ptr<SettingsWindowHost> window_;
  SettingsDestination destination_ = SettingsDestination::themes;
  std::optional<platform::Rect> frame_;
  Fields baseline_;
  bool diffScheduled_ = false;
  std::function<std::optional<Fields>()> fieldsSource_;
  std::vector<std::string> pendingFiles_;
};

}  // namespace orvane
