// What the delegate's settings code asks of the system and of the settings
// window's layer: the display options, building the runtime configuration,
// secure input, the go-to switcher's chrome, the settings window itself and
// the event log.
#pragma once

#include <any>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "OrvaneApp/settings/model/AutomaticSettings.h"
#include "OrvaneApp/settings/model/SettingsDestination.h"
#include "engine/plinket.h"
#include "platform/appkit/Geometry.h"

namespace orvane {

class DelegateWindow;
class SettingsController;
class SettingsWindowHost;
struct AutomationProgramListing;
struct WindowSettings;

// The settings window the services make for a controller is the real one;
// the services and their test stand-ins still call it by this name.
using DelegateSettingsWindow = SettingsWindowHost;

class DelegateSettingsServices {
 public:
  virtual ~DelegateSettingsServices() = default;
  // The desktop's display options as they are now.
  virtual AccessibilityDisplayOptions accessibilityOptions() const = 0;
  // A new runtime configuration, owned by the caller, from the user's one.
  virtual plinket_config_t runtimeConfig(plinket_config_t explicitConfig,
                                         AccessibilityDisplayOptions options);
  virtual void configureSecureInput(plinket_config_t runtime);
  // The go-to switcher, when open, redraws its chrome colour.
  virtual void refreshGoToChromeColor() = 0;
  // The window for a new settings controller.
  virtual std::shared_ptr<DelegateSettingsWindow> makeSettingsWindow(SettingsController& controller) = 0;
  // Asks whether a settings file may change protected settings.
  virtual bool confirmProtected(const std::string& file, const std::string& changes) = 0;
  // The automation programs as the permissions list them, and removing one
  // by its listing's id.
  virtual std::vector<AutomationProgramListing> automationPrograms() const = 0;
  virtual void removeAutomationProgram(const std::string& id) = 0;
  // A terminal window's effective appearance; none to follow the
  // application's.
  virtual std::optional<bool> windowIsDark(const DelegateWindow& window) const = 0;
  // The window colours of the active terminal window (none given: the
  // application's own); none before the first configuration.
  virtual std::optional<WindowSettings> windowSettings(const DelegateWindow* active) const = 0;
  // A settings.changed event; the actor is a query's when given, else the
  // application.
  virtual void recordSettingsChanged(const std::vector<std::string>& keys, const std::any* actor) = 0;
};

}  // namespace orvane
