// The settings window: the settings model wired to apply each change at
// once, the window's life, and importing opened settings files.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "OrvaneApp/app/AppCommands.h"
#include "OrvaneApp/app/AppDelegate.h"
#include "OrvaneApp/automation/TerminalQuery.h"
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
#include "platform/dispatch/DispatchQueue.h"

namespace orvane {

using platform::DispatchQueue;

namespace {

std::vector<std::pair<std::string, std::string>> fieldPairs(const OrvaneFile::Fields& fields) {
  std::vector<std::pair<std::string, std::string>> pairs;
  pairs.reserve(fields.size());
  for (const auto& field : fields) pairs.emplace_back(field.key, field.value);
  return pairs;
}

// A settings file as a path: an absolute path or a "file://" URL; none
// for anything else.
std::optional<std::filesystem::path> settingsFilePath(const std::string& file) {
  static constexpr std::string_view scheme = "file://";
  if (file.starts_with(scheme)) {
    std::string rest = file.substr(scheme.size());
    if (!rest.starts_with('/')) return std::nullopt;  // a host name: not a local file
    std::string decoded;
    for (size_t i = 0; i < rest.size(); ++i) {
      if (rest[i] == '%' && i + 2 < rest.size() && std::isxdigit(static_cast<unsigned char>(rest[i + 1])) &&
          std::isxdigit(static_cast<unsigned char>(rest[i + 2]))) {
        decoded += static_cast<char>(std::stoi(rest.substr(i + 1, 2), nullptr, 16));
        i += 2;
      } else {
        decoded += rest[i];
      }
    }
    if (decoded.find('\0') != std::string::npos) return std::nullopt;
    return std::filesystem::path(decoded);
  }
  if (!file.starts_with('/') || file.find('\0') != std::string::npos) return std::nullopt;
  return std::filesystem::path(file);
}

}  // namespace

SettingsModels AppDelegate::makeSettingsModel() {
  platform::UserDefaults& defaults =
      environment_.windowDefaults ? *environment_.windowDefaults : *environment_.defaults;
  const std::filesystem::path themes =
      environment_.importedThemes.value_or(ThemeCatalog::defaultImportedDirectory());
  std::weak_ptr<AppDelegate> weak = weak_from_this();
  // The panes model is made after the settings model: its callbacks reach
  // it through this holder.
  auto panesHolder = std::make_shared<std::weak_ptr<SettingsPanesModel>>();

  SettingsModelCallbacks callbacks;
  callbacks.onHostSettingChange = [weak](HostSetting setting, const std::string& value) {
    if (auto self = weak.lock()) self->applyHostSetting(setting, value);
  };
  callbacks.accessibility = [weak] {
    auto self = weak.lock();
    return self ? self->commands_->accessibilityOptions() : AccessibilityDisplayOptions{};
  };
  callbacks.onApply = [weak](plinket_config_t config) {
    if (auto self = weak.lock()) self->applySettings(config);
  };
  callbacks.themes = std::make_shared<ImportedThemes>(themes);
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
  auto settings = std::make_shared<SettingsModel>(defaults, std::move(callbacks));

  SettingsPanesCallbacks paneCallbacks;
  paneCallbacks.onShortcutsChange = [weak](const ShortcutSettings& shortcuts) {
    if (auto self = weak.lock()) self->applyShortcuts(shortcuts);
  };
  paneCallbacks.onLaunchersChange = [weak](const std::vector<TerminalLauncher>&) {
    if (auto self = weak.lock()) self->updateShortcutMenus();
  };
  paneCallbacks.onStartupShellChange = [weak](const StartupShell& shell) {
    if (auto self = weak.lock())
      self->terminalSettings().startupShellCommand = [shell] { return shell.usableCommand(); };
  };
  paneCallbacks.onNotificationsChange = [weak](const NotificationSettings& notifications) {
    auto self = weak.lock();
    if (!self) return;
    if (const auto& controller = self->terminalSettings().notifications) {
      controller->update(paneNotificationPreferences(notifications));
    }
  };
  paneCallbacks.notificationActions = notificationSettingsActions(terminalSettings().notifications);
  paneCallbacks.onOutputRestorationChange = [weak](const OutputRestoration& restoration, bool) {
    auto self = weak.lock();
    if (!self) return;
    const KeptOutputSetting setting{static_cast<KeptOutputSetting::Mode>(restoration.mode),
                                    static_cast<int>(restoration.lines)};
    self->keptOutput().apply(setting, true);
  };
  paneCallbacks.pasteboard = environment_.pasteboard;
  if (const char* home = std::getenv("HOME")) paneCallbacks.home = home;
  auto panes = std::make_shared<SettingsPanesModel>(defaults, *settings, std::move(paneCallbacks));
  *panesHolder = panes;
  return {std::move(settings), std::move(panes)};
}

void AppDelegate::showSettings() {
  if (!settingsController_) {
    settingsModels_ = makeSettingsModel();
    settingsModels_.panes->setAutomationPrograms(commands_->automationPrograms());
    settingsModels_.panes->removeAutomationProgram = [weak = weak_from_this()](const std::string& id) {
      if (auto self = weak.lock()) self->commands_->removeAutomationProgram(id);
    };
    settingsController_ = std::make_shared<SettingsController>(settingsModels_.settings);
    settingsWindow_ = commands_->makeSettingsWindow(*settingsController_);
    if (settingsWindow_) {
      settingsWindow_->showPage(settingsDestination_);
      if (settingsFrame_) settingsWindow_->setFrame(*settingsFrame_);
    }
    std::weak_ptr<AppDelegate> weak = weak_from_this();
    std::weak_ptr<SettingsModel> model = settingsModels_.settings;
    settingsModels_.settings->addObserver([weak] {
      if (auto self = weak.lock()) self->settingsWillChange();
    });
    observeSettings([weak, model]() -> std::optional<SettingsFields> {
      auto self = weak.lock();
      auto live = model.lock();
      if (!self || !live || self->settingsModels_.settings != live) return std::nullopt;
      return settingsFields(fieldPairs(live->cliExportedFields()));
    });
    if (settingsWindow_) {
      std::weak_ptr<SettingsWindowHost> window = settingsWindow_;
      settingsWindow_->onWillClose = [weak, window] {
        // A window shown again in the same turn keeps its controller.
        DispatchQueue::main().async([weak, window] {
          auto self = weak.lock();
          if (!self || !self->settingsController_) return;
          auto open = window.lock();
          if (open && open != self->settingsWindow_) return;  // an older window
          if (open && open->isVisible()) return;
          if (open) {
            self->settingsDestination_ = open->page();
            self->settingsFrame_ = open->frame();
          } else {
            self->settingsFrame_.reset();
          }
          self->settingsFieldsSource_ = nullptr;
          // The window holds on to the controller, and its views watch the
          // models: it goes first.
          self->settingsWindow_.reset();
          open.reset();
          self->settingsController_.reset();
          self->settingsModels_ = {};
        });
      };
    }
  }
  settingsController_->present(settingsWindow_ && settingsWindow_->isVisible());
  if (settingsWindow_) settingsWindow_->present();
}

void AppDelegate::showAgentSetup() {
  showSettings();
  if (settingsWindow_) settingsWindow_->showPage(SettingsDestination::agents);
}

void AppDelegate::showAbout() {
  showSettings();
  if (settingsWindow_) settingsWindow_->showPage(SettingsDestination::about);
}

void AppDelegate::importPendingSettingsFiles() {
  if (pendingSettingsFiles_.empty()) return;
  std::vector<std::filesystem::path> files;
  for (const std::string& file : pendingSettingsFiles_)
    if (auto path = settingsFilePath(file)) files.push_back(std::move(*path));
  pendingSettingsFiles_.clear();
  if (files.empty()) return;
  std::string names;
  for (const auto& file : files) names += (names.empty() ? "" : ", ") + file.filename().string();
  if (!confirm("Import settings from " + names + "?",
               "Settings in the file are applied and saved immediately."))
    return;
  showSettings();
  if (settingsWindow_) settingsWindow_->showImportExport();
  SettingsModel& model = settingsController_->model();
  for (const auto& file : files) {
    const std::string name = file.filename().string();
    bool declined = false;
    const bool imported = model.importSettings(file, [&](const std::string& changes) {
      const bool allowed = commands_->confirmProtected(name, changes);
      declined = !allowed;
      return allowed;
    });
    if (!imported && !declined && application_)
      application_->alert("Could not import " + name, model.message(), {"OK"});
  }
}

}  // namespace orvane
