// The window layer's side of the delegate's settings: the settings window
// made for a controller, as the delegate drives it, and the services whose
// `makeSettingsWindow` makes one. The delegate's other services stay the
// base's; an application that has them derives from these. Main thread.
#pragma once

#include <functional>
#include <memory>

#include "OrvaneApp/app/AppDelegateSettingsHosts.h"
#include "OrvaneApp/settings/panes/SettingsWindow.h"

namespace orvane {

class SettingsWindowHost final : public DelegateSettingsWindow {
 public:
  SettingsWindowHost(SettingsController& controller, SettingsWindowOptions options);
  ~SettingsWindowHost() override;

  SettingsWindow& window() const { return *window_; }

  void present() override;
  bool isVisible() const override;
  platform::Rect frame() const override;
  void setFrame(platform::Rect frame) override;
  SettingsDestination page() const override;
  void showPage(SettingsDestination page) override;
  // The General page with its settings-files buttons revealed.
  void showImportExport() override;

 private:
  std::shared_ptr<SettingsWindow> window_;
};

class SettingsWindowServices : public DelegateSettingsServices {
 public:
  struct Hooks {
    // The general panes' settings of the running application, asked for
    // each new window; none leaves out the pages that need them.
    std::function<SettingsPanesModel*()> panes;
    SettingsWindowAlerts alerts;
    std::filesystem::path resources;
    // The automation pane's programs and their removal; none lists none.
    std::function<std::vector<AutomationProgramListing>()> automationPrograms;
    std::function<void(const std::string& id)> removeAutomationProgram;
    // The event of a query's settings import.
    std::function<void(const std::vector<std::string>& keys, const std::any* actor)> recordSettingsChanged;
  };

  explicit SettingsWindowServices(Hooks hooks) : hooks_(std::move(hooks)) {}

  std::shared_ptr<DelegateSettingsWindow> makeSettingsWindow(SettingsController& controller) override;
  // The alerts' question; refused without one.
  bool confirmProtected(const std::string& file, const std::string& changes) override;
  std::vector<AutomationProgramListing> automationPrograms() const override;
  void removeAutomationProgram(const std::string& id) override;
  void recordSettingsChanged(const std::vector<std::string>& keys, const std::any* actor) override;

 private:
  Hooks hooks_;
};

}  // namespace orvane
