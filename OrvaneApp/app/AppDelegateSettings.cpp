// Settings application: the delegate's two configuration handles, pushing
// a configuration into the engine app, the windows and the terminals, the
// host settings the engine never sees, and the cell new panes are sized by.
#include <string>
#include <vector>

#include "OrvaneApp/app/AppCommands.h"
#include "OrvaneApp/app/AppDelegate.h"
#include "OrvaneApp/app/ShortcutMenuShortcuts.h"
#include "OrvaneApp/base/ChromeColor.h"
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
#include "OrvaneApp/ui/AppIcon.h"
#include "OrvaneApp/window/TerminalWindow.h"

namespace orvane {

namespace {

// A tint source as the windows take it: a colour, none for the theme.
std::optional<std::string> windowTintSource(const std::string& source) {
  if (!ChromeColor::rgb(source)) return std::nullopt;
  return source;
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
    StartupShell saved = StartupShell::load(environment_.defaults.get());
    terminalSettings_->startupShellCommand = [saved] { return saved.usableCommand(); };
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

void AppDelegate::loadHostSettings() {
  const platform::UserDefaults* defaults = environment_.defaults.get();
  for (HostSetting setting : hostSettingAll()) {
    // The icon has its own step of the launch.
    if (setting == HostSetting::appIcon) continue;
    applyHostSetting(setting, hostSettingLoad(setting, defaults));
  }
}

std::string AppDelegate::newWorkspaceDirectory(const std::optional<std::string>& explicitDirectory,
                                               const std::optional<std::string>& inherited) const {
  return NewWorkspaceDirectory::load(environment_.defaults.get())
      .resolve(explicitDirectory, inherited, commands_->startingDirectory());
}

void AppDelegate::applyHostSetting(HostSetting setting, const std::string& value) {
  const int64_t n = parseWholeNumber(value).value_or(0);
  switch (setting) {
    case HostSetting::appIcon: {
      if (!iconDesktop_) return;
      const AppIcon icon = appIconFromRawValue(value).value_or(AppIcon::oneBit);
      appIconApply(icon, appIconImages(), bundle_, false, *iconDesktop_);
      return;
    }
    case HostSetting::inactiveDimming:
      applyInactiveDimming(n);
      return;
    case HostSetting::newTerminalWidth:
      applyNewTerminalColumns(n);
      return;
    case HostSetting::newPreviewWidth:
      applyNewPreviewColumns(n);
      return;
    case HostSetting::chromeWidth:
      applyChromeWidth(n);
      return;
    case HostSetting::chromeOpacity:
      applyChromeOpacity(n);
      return;
    case HostSetting::chromeTint:
      applyChromeTint(n);
      return;
    case HostSetting::chromeColor:
      applyChromeTintSource(value);
      return;
    case HostSetting::linkFileAction:
      terminalSettings().linkFileAction = linkFileActionNamed(value).value_or(LinkFileAction::open);
      return;
    case HostSetting::cycleWindowPanes:
      setCycleWindowPanes(value == "true");
      return;
  }
}

void AppDelegate::applyInactiveDimming(int64_t percent) {
  inactiveDimming_ = InactiveTerminalDimming::clamp(percent);
  registry_->setInactiveDimming(static_cast<int>(inactiveDimming_));
}

void AppDelegate::applyNewTerminalColumns(int64_t columns) {
  newPaneSize_.setTerminalColumns(columns);
  registry_->setNewTerminalColumns(static_cast<int>(newPaneSize_.newTerminalColumns()));
}

void AppDelegate::applyNewPreviewColumns(int64_t columns) {
  newPaneSize_.setPreviewColumns(columns);
}

void AppDelegate::applyChromeWidth(int64_t points) {
  terminalSettings().chromeWidth = static_cast<int>(ChromeWidth::clamp(points));
  commands_->setCanvasChromeWidth(terminalSettings().chromeWidth);
  registry_->chromeWidthChanged();
}

void AppDelegate::applyChrome() {
  const TerminalSettings& settings = terminalSettings();
  registry_->setChrome(settings.chromeOpacity / 100.0, settings.chromeTint / 100.0,
                       windowTintSource(settings.chromeTintSource));
}

void AppDelegate::applyChromeOpacity(int64_t percent) {
  terminalSettings().chromeOpacity = static_cast<int>(ChromeOpacity::clamp(percent));
  applyChrome();
}

void AppDelegate::applyChromeTint(int64_t percent) {
  terminalSettings().chromeTint = static_cast<int>(ChromeTint::clamp(percent));
  applyChrome();
  commands_->refreshGoToChromeColor();
}

void AppDelegate::applyChromeTintSource(const std::string& text) {
  terminalSettings().chromeTintSource =
      ChromeTintSource::normalized(text).value_or(std::string(ChromeTintSource::theme));
  applyChrome();
  commands_->refreshGoToChromeColor();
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
