// The settings the general panes edit that live beside the settings
// model rather than in it: the shortcut table, the ten launchers, the
// startup shell and the folder of new workspaces, the notification settings with the system's permission
// state and the last test result, kept terminal output, the agent rules, and the automation programs the
// application lists. Every operation validates, stores into user defaults, publishes (observers hear of it
// first) and tells the application; refusals come back as sentences. The settings model calls `reload` and
// `resetToDefaults` through its application-settings hooks. Main thread.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "OrvaneApp/base/WorkingDirectoryStore.h"
#include "OrvaneApp/settings/model/AgentRuleChoices.h"
#include "OrvaneApp/settings/model/NotificationSettings.h"
#include "OrvaneApp/settings/model/OrvaneFile.h"
#include "OrvaneApp/settings/model/OutputRestoration.h"
#include "OrvaneApp/settings/model/ShortcutSettings.h"
#include "OrvaneApp/settings/model/StartupShell.h"
#include "OrvaneApp/settings/model/TerminalLauncher.h"

namespace orvane {

class ClipboardPasteboard;
class SettingsModel;
class SettingsPanesModel;

// One program of the automation pane, as the permissions list it: the
// allowed and refused permissions are their titles, in list order.
struct AutomationProgramListing {
  enum class Until { once, untilExit, always, never };
  std::string id;  // unique within the list
  std::string name;
  std::vector<std::string> allowed;
  std::vector<std::string> refused;
  Until until = Until::once;
  std::optional<std::string> host;  // a program that runs on a remote host
  friend bool operator==(const AutomationProgramListing&, const AutomationProgramListing&) = default;
};

// What the application does when these settings change, and the actions
// the panes reach the system with.
// A settings model with its panes model, wired to apply every change.
struct SettingsModels {
  std::shared_ptr<SettingsModel> settings;
  std::shared_ptr<SettingsPanesModel> panes;
};

struct SettingsPanesCallbacks {
  std::function<void(const ShortcutSettings&)> onShortcutsChange;
  std::function<void(const std::vector<TerminalLauncher>&)> onLaunchersChange;  // the saved list
  std::function<void(const StartupShell&)> onStartupShellChange;
  std::function<void(const NotificationSettings&)> onNotificationsChange;
  std::function<void(const OutputRestoration&, bool fromSettings)> onOutputRestorationChange;
  NotificationSettingsActions notificationActions = NotificationSettingsActions::unavailable();
  std::shared_ptr<ClipboardPasteboard> pasteboard;
  // The home folder that "~" in a launcher's directory means.
  std::filesystem::path home;
};

class SettingsPanesModel {
 public:
  static constexpr std::string_view sendingMessage = "Sending…";
  static constexpr std::string_view sentMessage =
      "Sent. If no banner appears, check Do Not Disturb and Orvane’s notification settings in Settings.";

  // Loads everything from the store. `settings` carries the status line.
  SettingsPanesModel(platform::UserDefaults& defaults, SettingsModel& settings,
                     SettingsPanesCallbacks callbacks);
  SettingsPanesModel(const SettingsPanesModel&) = delete;
  SettingsPanesModel& operator=(const SettingsPanesModel&) = delete;

  uint64_t addObserver(std::function<void()> observer);
  void removeObserver(uint64_t token);

  // Published state.
  const ShortcutSettings& shortcuts() const { return shortcuts_; }
  const std::vector<TerminalLauncher>& launchers() const { return launchers_; }
  const std::map<size_t, std::string>& launcherErrors() const { return launcherErrors_; }
  const StartupShell& startupShell() const { return startupShell_; }
  // The last refused shell's sentence; none after one was stored.
  const std::optional<std::string>& startupShellError() const { return startupShellError_; }
  const NewWorkspaceDirectory& newWorkspaceDirectory() const { return newWorkspaceDirectory_; }
  const std::optional<std::string>& workspaceDirectoryError() const { return workspaceDirectoryError_; }
  const NotificationSettings& notifications() const { return notifications_; }
  NotificationAuthorization notificationAuthorization() const { return notificationAuthorization_; }
  const std::optional<std::string>& notificationMessage() const { return notificationMessage_; }
  const OutputRestoration& outputRestoration() const { return outputRestoration_; }
  const AgentRuleChoices& agentRules() const { return agentRules_; }
  const std::vector<AutomationProgramListing>& automationPrograms() const { return automationPrograms_; }

  const NotificationSettingsActions& notificationActions() const { return callbacks_.notificationActions; }
  const std::shared_ptr<ClipboardPasteboard>& pasteboard() const { return callbacks_.pasteboard; }
  SettingsModel& settings() const { return settings_; }
  platform::UserDefaults& defaults() const { return defaults_; }

  // The refusal's sentence, or none when the chords were stored.
  std::optional<std::string> setShortcuts(const std::vector<ShortcutChord>& chords, ShortcutAction action);
  std::optional<std::string> resetShortcuts(ShortcutAction action);
  // A whole table an import already checked.
  void replaceShortcuts(ShortcutSettings table);
  void setLauncher(const TerminalLauncher& launcher, size_t index);
  void clearLauncher(size_t index);
  // Each is true when the value was stored; a refusal keeps the stored one.
  bool setStartupShell(const StartupShell& shell);
  bool setNewWorkspaceDirectory(const NewWorkspaceDirectory& directory);
  void setNotifications(const NotificationSettings& settings);
  void refreshNotificationAuthorization();
  void sendTestNotification();
  void setOutputRestoration(const OutputRestoration& restoration);
  void setAgentRules(const AgentRuleChoices& rules);

  // The application replaces the list whenever the permissions change.
  void setAutomationPrograms(std::vector<AutomationProgramListing> programs);
  std::function<void(const std::string& id)> removeAutomationProgram;

  // These settings as settings-file fields, in file order: kept output,
  // shell, folder, the saved launchers, notifications and their events,
  // then every action's shortcuts.
  std::vector<OrvaneFile::Field> exportedFields() const;

  // Everything read again from the store.
  void reload();
  // Everything back to its default and saved.
  void resetToDefaults();

 private:
  void willChange();
  // Answers that come later reach the model only while it lives.
  std::function<void(NotificationAuthorization)> publishingAuthorization();

  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);

  platform::UserDefaults& defaults_;
  SettingsModel& settings_;
  SettingsPanesCallbacks callbacks_;
  std::map<uint64_t, std::function<void()>> observers_;
  uint64_t nextObserver_ = 1;

  ShortcutSettings shortcuts_;
  std::vector<TerminalLauncher> launchers_;
  std::map<size_t, std::string> launcherErrors_;
  StartupShell startupShell_;
  std::optional<std::string> startupShellError_;
  NewWorkspaceDirectory newWorkspaceDirectory_;
  std::optional<std::string> workspaceDirectoryError_;
  NotificationSettings notifications_;
  NotificationAuthorization notificationAuthorization_ = NotificationAuthorization::unknown;
  std::optional<std::string> notificationMessage_;
  OutputRestoration outputRestoration_;
  AgentRuleChoices agentRules_;
  std::vector<AutomationProgramListing> automationPrograms_;
};

}  // namespace orvane
