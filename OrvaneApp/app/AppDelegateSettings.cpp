// The terminals' settings, the display options reaching the settings
// window and the engine settings, and the shortcut table. The engine
// configurations are EngineSettings'.
#include <string>
#include <vector>

#include "OrvaneApp/app/AppCommands.h"
#include "OrvaneApp/app/AppDelegate.h"
#include "OrvaneApp/app/ShortcutMenuShortcuts.h"
#include "OrvaneApp/base/WorkingDirectoryStore.h"
#include "OrvaneApp/canvas/TerminalCanvasView.h"
#include "OrvaneApp/remote/RemoteDownloadStore.h"
#include "OrvaneApp/settings/model/ClampedPreference.h"
#include "OrvaneApp/settings/model/NotificationSettings.h"
#include "OrvaneApp/settings/model/SettingsModel.h"
#include "OrvaneApp/settings/model/ShortcutSettings.h"
#include "OrvaneApp/settings/model/StartupShell.h"
#include "OrvaneApp/terminal/ProcessInspector.h"
#include "OrvaneApp/terminal/TerminalNotificationDecider.h"
#include "OrvaneApp/terminal/TerminalSettings.h"
#include "OrvaneApp/window/TerminalWindow.h"

namespace orvane {
namespace {

void useStartupShell(TerminalSettings& settings, const StartupShell& shell) {
  settings.startupShellCommand = [shell] { return shell.usableCommand(); };
  settings.startupShellPath = shell.path;
}

}  // namespace

TerminalSettings& AppDelegate::terminalSettings() const {
  if (!terminalSettings_) {
    terminalSettings_ = std::make_shared<TerminalSettings>(environment_.sshPath, "", "");
    terminalSettings_->keptOutput = keptShared_->scrollback;
    terminalSettings_->processes = std::make_shared<ProcessInspector>();
    terminalSettings_->remoteDownloadStore = std::make_shared<RemoteDownloadStore>(
        environment_.remoteDownloads, remoteDownloadDefaults(environment_.defaults));
    // Until the settings change it, the saved startup shell.
    useStartupShell(*terminalSettings_, StartupShell::load(environment_.defaults.get()));
  }
  return *terminalSettings_;
}

void AppDelegate::setStartupShell(const StartupShell& shell) { useStartupShell(terminalSettings(), shell); }

void AppDelegate::screensChanged() { displayOptionsChanged(); }

void AppDelegate::displayOptionsChanged() {
  // The open settings window says what the options make automatic.
  if (const auto& model = settingsWindow_->models().settings) model->displayOptionsChanged();
  engineSettings_.displayOptionsChanged();
}

void AppDelegate::reloadSettings(bool soft) {
  engineSettings_.reload(soft);
  if (soft) return;
  // A file edited by hand says what is wrong with it at the reload, as at
  // launch, rather than leaving a bad value quietly at its default.
  if (plinket_config_t current = engineSettings_.currentConfig()) writeDiagnostics(current);
  // Host settings edited into the file come in with the engine's; the open
  // settings window shows both and writes neither back stale.
  hostSettings_.load(environment_.defaults.get());
  applyStoredApplicationSettings();
  if (const auto& model = settingsWindow_->models().settings) model->takeOutsideEdits();
}

std::string AppDelegate::newWorkspaceDirectory(const std::optional<std::string>& explicitDirectory,
                                               const std::optional<std::string>& inherited) const {
  return NewWorkspaceDirectory::load(environment_.defaults.get())
      .resolve(explicitDirectory, inherited, commands_->startingDirectory());
}

void AppDelegate::applyStoredApplicationSettings() {
  const platform::UserDefaults* defaults = environment_.defaults.get();
  // Also the launchers' menu items, which read the launchers anew.
  applyShortcuts(ShortcutSettings::load(defaults));
  setStartupShell(StartupShell::load(defaults));
  if (const auto& controller = terminalSettings().notifications)
    controller->update(paneNotificationPreferences(NotificationSettings::load(defaults)));
  // One given at launch holds for the whole run.
  if (environment_.outputRestoration) return;
  const KeptOutputSetting kept = KeptOutputController::load(defaults);
  if (kept != keptShared_->outputRestoration) keptOutput().apply(kept, true);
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

}  // namespace orvane
