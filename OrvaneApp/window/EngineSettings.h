// The engine configurations: the user's, and the runtime one built from it
// with the display options as they are. A new configuration is applied in
// one pass: the engine app, the preview font, secure input and the window
// theme, then every open window.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include "OrvaneApp/settings/model/AutomaticSettings.h"
#include "engine/plinket.h"

namespace orvane {

class TerminalSettings;
class WindowRegistry;
struct WindowSettings;

class EngineSettings {
 public:
  explicit EngineSettings(std::shared_ptr<WindowRegistry> registry) : registry_(std::move(registry)) {}
  // The handles outlive a termination that never ran only in tests.
  ~EngineSettings() { release(); }
  EngineSettings(const EngineSettings&) = delete;
  EngineSettings& operator=(const EngineSettings&) = delete;

  // Set by the owner: the engine app (none before the launch and after the
  // termination), the window settings of the runtime configuration in
  // force, the display options now, the terminals' settings, and a new
  // handle of the saved settings alone (the caller frees it).
  std::function<plinket_app_t()> app;
  std::function<std::optional<WindowSettings>()> windowSettings;
  std::function<AccessibilityDisplayOptions()> displayOptions;
  std::function<TerminalSettings&()> terminalSettings;
  std::function<plinket_config_t()> loadSaved;
  // Told of each new runtime configuration once it is in force.
  std::function<void(plinket_config_t runtime)> applied;

  plinket_config_t currentConfig() const { return current_; }
  plinket_config_t explicitConfig() const { return explicit_; }
  AccessibilityDisplayOptions appliedDisplayOptions() const { return applied_; }

  // At the launch, before the engine app: takes the saved configuration
  // and returns a runtime one for the engine app, which the caller frees.
  plinket_config_t start(plinket_config_t saved);
  // Makes a clone of `config` the user's configuration and applies it to
  // the engine app, every window and every terminal; the caller keeps it.
  void apply(plinket_config_t config);
  // Soft: the configuration in force again; else the saved settings.
  void reload(bool soft);
  // Builds the runtime configuration again, with the display options now.
  void refresh();
  // The runtime configuration follows when the options it was built with
  // changed.
  void displayOptionsChanged();
  void release();

 private:
  // A new runtime configuration, owned by the caller, from the user's one
  // and the display options as they are now.
  plinket_config_t makeRuntime(plinket_config_t explicitConfig);
  void applyToTerminals(plinket_config_t runtime);
  void applyToWindows(bool resize);

  std::shared_ptr<WindowRegistry> registry_;
  plinket_config_t explicit_ = nullptr;
  plinket_config_t current_ = nullptr;
  AccessibilityDisplayOptions applied_;
};

}  // namespace orvane
