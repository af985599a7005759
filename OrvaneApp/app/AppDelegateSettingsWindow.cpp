// The settings models wired to apply each change at once, and the settings
// window's callbacks into the delegate.
#include <cstdlib>
#include <string>

#include "OrvaneApp/app/AppCommands.h"
#include "OrvaneApp/app/AppDelegate.h"
#include "OrvaneApp/base/ChromeColor.h"
#include "OrvaneApp/settings/model/ImportedThemes.h"
#include "OrvaneApp/settings/model/SettingsConfig.h"
#include "OrvaneApp/settings/model/SettingsImportResult.h"
#include "OrvaneApp/settings/model/SettingsKey.h"
#include "OrvaneApp/settings/model/SettingsModel.h"
#include "OrvaneApp/settings/model/SettingsPanesImport.h"
#include "OrvaneApp/settings/model/SettingsPanesModel.h"
#include "OrvaneApp/settings/model/ThemeImportResult.h"
#include "OrvaneApp/settings/model/ThemeListResult.h"
#include "OrvaneApp/settings/model/Typography.h"
#include "OrvaneApp/settings/panes/SettingsController.h"
#include "OrvaneApp/settings/panes/SettingsWindowHost.h"
#include "OrvaneApp/terminal/TerminalNotificationDecider.h"
#include "OrvaneApp/terminal/TerminalSettings.h"
#include "OrvaneApp/ui/WindowSettings.h"

namespace orvane {

// Null both before the presenter exists and while no window is open, so a caller can pass the
// result on as an optional parent for an alert.
platform::Window* AppDelegate::shownSettingsWindow() const {
  const auto& host = settingsWindow_ ? settingsWindow_->window() : nullptr;
  return host ? &host->window() : nullptr;
}

// Builds the two models and links their callbacks to the delegate, so that a change made in a
// model reaches the running application directly. The caller receives the only lasting ownership
// of the panes model; this function keeps just a weak pointer to it.
SettingsModels AppDelegate::makeSettingsModel() {
  // Separate defaults for windows take precedence when the environment has them. Both models get
  // the same store.
  platform::UserDefaults& defaults =
      environment_.windowDefaults ? *environment_.windowDefaults : *environment_.defaults;
  const std::filesystem::path themes =
      environment_.importedThemes.value_or(ThemeCatalog::defaultImportedDirectory());
  // The callbacks hold the delegate weakly, so the models do not keep it alive. Once it is gone,
  // actions do nothing and questions return an empty or default value.
  std::weak_ptr<AppDelegate> weak = weak_from_this();
  // The panes model is made after the settings model: its callbacks reach
  // it through this holder.
  auto panesHolder = std::make_shared<std::weak_ptr<SettingsPanesModel>>();

  SettingsModelCallbacks callbacks;
  callbacks.onHostSettingChange = [weak](HostSetting setting, const std::string& value) {
    if (auto self = weak.lock()) self->hostSettings_.apply(setting, value);
  };
  callbacks.accessibility = [weak] {
    auto self = weak.lock();
    return self ? self->commands_->accessibilityOptions() : AccessibilityDisplayOptions{};
  };
  callbacks.onApply = [weak](plinket_config_t config) {
    if (auto self = weak.lock()) self->engineSettings().apply(config);
  };
  // The theme list and the import below use the same directory, so imported themes land where this
  // list looks for them.
  callbacks.themes = std::make_shared<ImportedThemes>(themes);
  // The holder is empty until the end of this function and again once the panes model is gone.
  // Import then gets null, export gets no fields, and reload and reset do nothing.
  callbacks.makeImportApplication = [panesHolder, themes]() -> std::shared_ptr<ImportDraftApplication> {
    auto panes = panesHolder->lock();
    if (!panes) return nullptr;
    return std::make_shared<SettingsPanesImport>(*panes, themes);
  };
  callbacks.exportApplicationSettings = [panesHolder] {
    auto panes = panesHolder->lock();
    return panes ? panes->exportedFields() : OrvaneFile::Fields{};
  };
  callbacks.reloadApplicationSettings = [panesHolder] {
    if (auto panes = panesHolder->lock()) panes->reload();
  };
  callbacks.resetApplicationSettings = [panesHolder] {
    if (auto panes = panesHolder->lock()) panes->resetToDefaults();
  };
  // The window reports its own changes, not what the file brought.
  callbacks.onOutsideEdits = [weak](const SettingsModel& model) {
    // The presenter is used directly here, so makeSettingsWindow has to run before the first
    // outside edit arrives.
    if (auto self = weak.lock()) self->settingsWindow_->modelImported(model);
  };
  auto settings = std::make_shared<SettingsModel>(defaults, std::move(callbacks));

  SettingsPanesCallbacks paneCallbacks;
  paneCallbacks.onShortcutsChange = [weak](const ShortcutSettings& shortcuts) {
    if (auto self = weak.lock()) self->applyShortcuts(shortcuts);
  };
  paneCallbacks.onLaunchersChange = [weak](const std::vector<TerminalLauncher>&) {
    // The new list is not passed on; its arrival only triggers an update of the menus.
    if (auto self = weak.lock()) self->updateShortcutMenus();
  };
  paneCallbacks.onStartupShellChange = [weak](const StartupShell& shell) {
    if (auto self = weak.lock()) self->setStartupShell(shell);
  };
  paneCallbacks.onNotificationsChange = [weak](const NotificationSettings& notifications) {
    auto self = weak.lock();
    if (!self) return;
    // The controller is looked up at the time of each change, and without one the change has no
    // effect here.
    if (const auto& controller = self->terminalSettings().notifications) {
      controller->update(paneNotificationPreferences(notifications));
    }
  };
  // Unlike the lookup above, this is read once, while the models are being made.
  paneCallbacks.notificationActions = notificationSettingsActions(terminalSettings().notifications);
  paneCallbacks.onOutputRestorationChange = [weak](const OutputRestoration& restoration, bool) {
    auto self = weak.lock();
    if (!self) return;
    // The mode crosses over by its number, so the two enumerations must keep matching values.
    const KeptOutputSetting setting{static_cast<KeptOutputSetting::Mode>(restoration.mode),
                                    static_cast<int>(restoration.lines)};
    self->keptOutput().apply(setting, true);
  };
  paneCallbacks.pasteboard = environment_.pasteboard;
  // Without HOME in the environment the field keeps its initial value; building a string from a
  // null pointer is not allowed.
  if (const char* home = std::getenv("HOME")) paneCallbacks.home = home;
  // Made second because it needs the settings model. Filling the holder right after makes the
  // import, export, reload and reset callbacks work.
  auto panes = std::make_shared<SettingsPanesModel>(defaults, *settings, std::move(paneCallbacks));
  *panesHolder = panes;
  return {std::move(settings), std::move(panes)};
}

// Gives the presenter functions for making models and window, and leaves it to decide when to call
// them.
void AppDelegate::makeSettingsWindow() {
  std::weak_ptr<AppDelegate> weak = weak_from_this();
  SettingsWindowPresenter::Callbacks callbacks;
  callbacks.makeModels = [weak] {
    auto self = weak.lock();
    return self ? self->makeSettingsModel() : SettingsModels{};
  };
  // Yields null when the delegate is gone, just as makeModels then yields an empty pair.
  callbacks.makeWindow = [weak](SettingsController& controller) -> std::shared_ptr<SettingsWindowHost> {
    auto self = weak.lock();
    return self ? self->commands_->makeSettingsWindow(controller) : nullptr;
  };
  callbacks.automationPrograms = [weak] {
    auto self = weak.lock();
    return self ? self->commands_->automationPrograms() : std::vector<AutomationProgramListing>{};
  };
  callbacks.removeAutomationProgram = [weak](const std::string& id) {
    if (auto self = weak.lock()) self->commands_->removeAutomationProgram(id);
  };
  callbacks.recordChanged = [weak](const std::vector<std::string>& keys) {
    if (auto self = weak.lock()) self->commands_->recordSettingsChanged(keys);
  };
  callbacks.confirm = &AppDelegate::confirm;
  callbacks.confirmProtected = [weak](const std::string& name, const std::string& changes) {
    auto self = weak.lock();
    // A delegate that is gone counts as a refusal, so protected settings are not changed without
    // an answer.
    return self && self->commands_->confirmProtected(name, changes);
  };
  callbacks.alert = [weak](const std::string& title, const std::string& message) {
    // The parent window is looked up when the alert is shown, not when the callback is made, so it
    // follows the window open at that moment.
    if (auto self = weak.lock(); self && self->application_)
      self->application_->alert(title, message, {"OK"}, self->shownSettingsWindow());
  };
  settingsWindow_ = SettingsWindowPresenter::make(std::move(callbacks));
}

}  // namespace orvane
