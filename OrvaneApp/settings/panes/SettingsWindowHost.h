// The window layer's side of the delegate's settings: the settings window
// made for a controller, as the delegate drives it. Main thread.
#pragma once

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

}  // namespace orvane
