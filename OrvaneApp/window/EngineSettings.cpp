#include "OrvaneApp/window/EngineSettings.h"

#include "OrvaneApp/settings/model/SettingsConfig.h"
#include "OrvaneApp/settings/model/ShortcutAction.h"
#include "OrvaneApp/terminal/SecureInput.h"
#include "OrvaneApp/terminal/TerminalCellEstimate.h"
#include "OrvaneApp/terminal/TerminalSettings.h"
#include "OrvaneApp/ui/WindowSettings.h"
#include "OrvaneApp/window/WindowRegistry.h"

namespace orvane {

plinket_config_t EngineSettings::start(plinket_config_t saved) {
  if (explicit_ != nullptr) plinket_config_free(explicit_);
  explicit_ = saved;
  plinket_config_t runtime = makeRuntime(explicit_);
  if (current_ != nullptr) plinket_config_free(current_);
  current_ = plinket_config_clone(runtime);
  applyToTerminals(runtime);
  return runtime;
}

void EngineSettings::apply(plinket_config_t config) {
  plinket_app_t engine = app ? app() : nullptr;
  if (engine == nullptr) return;
  plinket_config_t clone = plinket_config_clone(config);
  if (clone == nullptr) return;
  // The caller may hand in explicit_ itself: it is cloned above, so
  // freeing it now is safe.
  if (explicit_ != nullptr) plinket_config_free(explicit_);
  explicit_ = clone;
  plinket_config_t runtime = makeRuntime(clone);
  if (runtime == nullptr) return;  // the old runtime configuration stays in force
  plinket_config_t previous = current_;
  current_ = runtime;
  applyToTerminals(runtime);
  plinket_app_update_config(engine, runtime);
  if (previous != nullptr) plinket_config_free(previous);
  applyToWindows(true);
  if (applied) applied(runtime);
}

plinket_config_t EngineSettings::makeRuntime(plinket_config_t explicitConfig) {
  applied_ = displayOptions ? displayOptions() : AccessibilityDisplayOptions{};
  // The engine's own bindings of the shortcuts' default chords give way,
  // so that a chord the user moved or turned off does nothing there.
  SettingsRuntimeSources sources;
  sources.unboundTriggers = shortcutUnboundPlinketTriggers();
  return SettingsConfig::runtime(explicitConfig, applied_, std::nullopt, sources);
}

// The preview font scale and the cell-width font key of the runtime
// configuration, secure input, and the window theme of the user's.
void EngineSettings::applyToTerminals(plinket_config_t runtime) {
  TerminalSettings& settings = terminalSettings();
  settings.applyFont(TerminalCellEstimate::fontSize(runtime), TerminalCellEstimate::fontKey(runtime));
  uint32_t abnormal = 0;
  static constexpr std::string_view kAbnormal = "abnormal-command-exit-runtime";
  if (plinket_config_get(runtime, &abnormal, kAbnormal.data(), kAbnormal.size()))
    settings.abnormalExitRuntimeMs = abnormal;
  registry_->setPreviewFontScale(settings.previewFontScale);
  SecureInput::shared().configure(runtime);
  settings.windowTheme = SettingsConfig::windowTheme(explicit_);
}

// The window settings are built once from the configuration in force;
// every open window then takes them.
void EngineSettings::applyToWindows(bool resize) {
  if (!windowSettings) return;
  if (const auto settings = windowSettings()) registry_->applySettings(*settings, resize);
}

void EngineSettings::reload(bool soft) {
  plinket_app_t engine = app ? app() : nullptr;
  if (engine == nullptr) return;
  if (soft && current_ != nullptr) {
    plinket_app_update_config(engine, current_);
    applyToWindows(false);
    return;
  }
  plinket_config_t saved = loadSaved ? loadSaved() : nullptr;
  if (saved == nullptr) return;
  apply(saved);
  plinket_config_free(saved);
}

void EngineSettings::refresh() {
  if (explicit_ != nullptr) apply(explicit_);
}

void EngineSettings::displayOptionsChanged() {
  if (displayOptions && displayOptions() == applied_) return;
  refresh();
}

void EngineSettings::release() {
  if (current_ != nullptr) plinket_config_free(current_);
  if (explicit_ != nullptr) plinket_config_free(explicit_);
  current_ = nullptr;
  explicit_ = nullptr;
}

}  // namespace orvane
