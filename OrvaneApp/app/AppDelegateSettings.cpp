// Settings application: the delegate's two configuration handles, pushing
// a configuration into the engine app, the windows and the terminals, and
// the cell new panes are sized by.
#include <string>
#include <vector>

#include "OrvaneApp/app/AppCommands.h"
#include "OrvaneApp/app/AppDelegate.h"
#include "OrvaneApp/app/ShortcutMenuShortcuts.h"
#include "OrvaneApp/base/WorkingDirectoryStore.h"
#include "OrvaneApp/canvas/TerminalCanvasView.h"
#include "OrvaneApp/remote/RemoteDownloadStore.h"
#include "OrvaneApp/settings/model/ClampedPreference.h"
#include "OrvaneApp/settings/model/SettingsConfig.h"
#include "OrvaneApp/settings/model/SettingsModel.h"
#include "OrvaneApp/settings/model/ShortcutAction.h"
#include "OrvaneApp/settings/model/ShortcutSettings.h"
#include "OrvaneApp/settings/model/StartupShell.h"
#include "OrvaneApp/terminal/ProcessInspector.h"
#include "OrvaneApp/terminal/SecureInput.h"
#include "OrvaneApp/terminal/TerminalCellEstimate.h"
#include "OrvaneApp/terminal/TerminalSettings.h"
#include "OrvaneApp/window/TerminalWindow.h"

namespace orvane {

TerminalSettings& AppDelegate::terminalSettings() const {
  if (!terminalSettings_) {
    terminalSettings_ = std::make_shared<TerminalSettings>(environment_.sshPath, "", "");
    terminalSettings_->keptOutput = keptShared_->scrollback;
    terminalSettings_->processes = std::make_shared<ProcessInspector>();
    terminalSettings_->remoteDownloadStore = std::make_shared<RemoteDownloadStore>(
        environment_.remoteDownloads, remoteDownloadDefaults(environment_.defaults));
    // Until the settings change it, the saved startup shell.
    StartupShell saved = StartupShell::load(environment_.defaults.get());
    terminalSettings_->startupShellCommand = [saved] { return saved.usableCommand(); };
    terminalSettings_->startupShellPath = saved.path;
  }
  return *terminalSettings_;
}

// The engine app hands its configuration back to the delegate, which builds
// the window settings from it once; every open window then takes them.
void AppDelegate::applyToWindows(bool resize) {
  if (const auto settings = commands_->windowSettings(nullptr)) registry_->applySettings(*settings, resize);
}

void AppDelegate::applySettings(plinket_config_t config) {
  if (plinket_ == nullptr) return;
  plinket_config_t clone = plinket_config_clone(config);
  if (clone == nullptr) return;
  // The caller may hand in explicitConfig_ itself: it is cloned above, so
  // freeing it now is safe.
  if (explicitConfig_ != nullptr) plinket_config_free(explicitConfig_);
  explicitConfig_ = clone;
  plinket_config_t runtime = makeRuntimeConfig(clone);
  if (runtime == nullptr) return;  // the old runtime configuration stays in force
  plinket_config_t previous = currentConfig_;
  currentConfig_ = runtime;
  applyPreviewFont(runtime);
  SecureInput::shared().configure(runtime);
  terminalSettings().windowTheme = SettingsConfig::windowTheme(clone);
  plinket_app_update_config(plinket_, runtime);
  if (previous != nullptr) plinket_config_free(previous);
  applyToWindows(true);
}

plinket_config_t AppDelegate::makeRuntimeConfig(plinket_config_t explicitConfig) {
  appliedDisplayOptions_ = commands_->accessibilityOptions();
  // The engine's own bindings of the shortcuts' default chords give way,
  // so that a chord the user moved or turned off does nothing there.
  SettingsRuntimeSources sources;
  sources.unboundTriggers = shortcutUnboundPlinketTriggers();
  return SettingsConfig::runtime(explicitConfig, appliedDisplayOptions_, std::nullopt, sources);
}

void AppDelegate::reloadSettings(bool soft) {
  if (plinket_ == nullptr) return;
  if (soft && currentConfig_ != nullptr) {
    plinket_app_update_config(plinket_, currentConfig_);
    applyToWindows(false);
    return;
  }
  plinket_config_t saved = loadExplicitConfig();
  if (saved == nullptr) return;
  applySettings(saved);
  plinket_config_free(saved);
}

void AppDelegate::refreshRuntimeSettings() {
  if (explicitConfig_ != nullptr) applySettings(explicitConfig_);
}

void AppDelegate::screensChanged() { displayOptionsChanged(); }

void AppDelegate::displayOptionsChanged() {
  // The open settings window says what the options make automatic.
  if (const auto& model = settingsWindow_->models().settings) model->displayOptionsChanged();
  if (commands_->accessibilityOptions() == appliedDisplayOptions_) return;
  refreshRuntimeSettings();
}

std::string AppDelegate::newWorkspaceDirectory(const std::optional<std::string>& explicitDirectory,
                                               const std::optional<std::string>& inherited) const {
  return NewWorkspaceDirectory::load(environment_.defaults.get())
      .resolve(explicitDirectory, inherited, commands_->startingDirectory());
}

void AppDelegate::applyShortcuts(const ShortcutSettings& shortcuts) {
  // The switcher, the find bars and the panes' menus read the terminals'
  // table, not the menus'.
  terminalSettings().shortcuts = std::make_shared<ShortcutSettings>(shortcuts);
  if (auto table = std::dynamic_pointer_cast<ShortcutMenuShortcuts>(shortcuts_))
    table->setTable(shortcuts);
  else
    shortcuts_ = std::make_shared<ShortcutMenuShortcuts>(shortcuts);
  updateShortcutMenus();
}

void AppDelegate::applyPreviewFont(plinket_config_t config) {
  TerminalSettings& settings = terminalSettings();
  const double size = TerminalCellEstimate::fontSize(config);
  settings.previewFontScale = PreviewScale::fontScale(size);
  settings.fontSize = size;
  settings.cellWidths.setFont(TerminalCellEstimate::fontKey(config));
  registry_->setPreviewFontScale(settings.previewFontScale);
}

}  // namespace orvane
