// A settings model and the panes' model over a private defaults domain,
// whose home folder is the domain's folder, recording what they tell the
// application and holding the notification answers until a test gives
// them.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "OrvaneApp/settings/model/SettingsModel.h"
#include "OrvaneApp/settings/model/SettingsModel_test_util.h"
#include "OrvaneApp/settings/model/SettingsPanesModel.h"

namespace orvane::panes_test {

// The order of the members matters: store comes from defaults, and panes keeps references to the
// store and to settings. Destruction runs in reverse, so panes goes first.
struct PanesFixture {
  using AuthorizationAnswer = std::function<void(NotificationAuthorization)>;
  using TestAnswer = std::function<void(std::optional<std::string>)>;

  TestDefaults defaults;
  // Borrowed from defaults, which owns it.
  platform::UserDefaults* store = defaults.get();
  std::vector<ShortcutSettings> shortcutChanges;
  std::vector<std::vector<TerminalLauncher>> launcherChanges;
  std::vector<NotificationSettings> notificationChanges;
  std::vector<OutputRestoration> restorationChanges;
  // Answers wait here until a test calls them, in the order they were asked for.
  std::vector<AuthorizationAnswer> refreshes;
  std::vector<AuthorizationAnswer> requests;
  std::vector<TestAnswer> tests;
  int systemSettingsOpened = 0;
  std::vector<std::pair<HostSetting, std::string>> hostChanges;
  std::unique_ptr<SettingsModel> settings;
  std::unique_ptr<SettingsPanesModel> panes;

  // `themes`: the theme files the settings model reads; none by default.
  explicit PanesFixture(std::shared_ptr<SettingsThemes> themes = nullptr) {
    SettingsModelCallbacks settingsCallbacks;
    settingsCallbacks.themes = std::move(themes);
    // This and the callbacks below capture this, so the fixture must stay at one address.
    settingsCallbacks.onHostSettingChange = [this](HostSetting s, const std::string& v) {
      hostChanges.emplace_back(s, v);
    };
    settings = std::make_unique<SettingsModel>(*store, std::move(settingsCallbacks));

    SettingsPanesCallbacks callbacks;
    callbacks.onShortcutsChange = [this](const ShortcutSettings& s) { shortcutChanges.push_back(s); };
    callbacks.onLaunchersChange = [this](const std::vector<TerminalLauncher>& l) {
      launcherChanges.push_back(l);
    };
    callbacks.onNotificationsChange = [this](const NotificationSettings& n) {
      notificationChanges.push_back(n);
    };
    // The flag that tells whether the change came from the settings is not recorded.
    callbacks.onOutputRestorationChange = [this](const OutputRestoration& r, bool) {
      restorationChanges.push_back(r);
    };
    // Needed for the other actions as well: without it the model's constructor would swap them all
    // for the unavailable ones.
    callbacks.notificationActions.refreshAuthorization = [this](AuthorizationAnswer a) {
      refreshes.push_back(a);
    };
    callbacks.notificationActions.requestAuthorization = [this](AuthorizationAnswer a) {
      requests.push_back(a);
    };
    callbacks.notificationActions.sendTest = [this](TestAnswer a) { tests.push_back(a); };
    callbacks.notificationActions.openSystemSettings = [this] { ++systemSettingsOpened; };
    // Lets a test write "~/site" for a folder inside the private domain's folder.
    callbacks.home = defaults.folder;
    // Loading in the constructor runs no callbacks, so the recorded lists are still empty after
    // this.
    panes = std::make_unique<SettingsPanesModel>(*store, *settings, std::move(callbacks));
  }
};

}  // namespace orvane::panes_test
