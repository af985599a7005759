// The settings window made for a controller, as the delegate holds and
// drives it. Main thread.
#pragma once

#include <functional>
#include <memory>

#include "OrvaneApp/settings/model/SettingsDestination.h"
#include "OrvaneApp/settings/panes/SettingsWindow.h"
#include "platform/appkit/Geometry.h"

namespace orvane {

class SettingsWindowHost final {
 public:
  SettingsWindowHost(SettingsController& controller, SettingsWindowOptions options);
  ~SettingsWindowHost();

  SettingsWindow& window() const { return *window_; }

  void present();
  bool isVisible() const;
  platform::Rect frame() const;
  // Never below the window's least size.
  void setFrame(platform::Rect frame);
  // The page shown, and showing one.
  SettingsDestination page() const;
  void showPage(SettingsDestination page);
  // The General page with its settings-files buttons revealed.
  void showImportExport();
  // Set once by the delegate: the window is about to close.
  std::function<void()> onWillClose;

 private:
  std::shared_ptr<SettingsWindow> window_;
};

}  // namespace orvane
