/*
 * Keeps the panes' settings in memory and carries each change through to user defaults and the
 * application. A setter calls willChange while the old values still stand, then assigns the
 * member, saves it and runs the matching callback if there is one, so a callback that reads the
 * store finds the new value. reload goes the other way, from the store into memory, and runs no
 * callbacks; resetToDefaults writes defaults and does run them. Answers about notifications come
 * back later through closures that look at alive_ before they touch the model.
 */
#include "OrvaneApp/settings/model/SettingsPanesModel.h"

#include <nlohmann/json.hpp>
#include <utility>

#include "OrvaneApp/settings/model/SettingsModel.h"
#include "platform/foundation/UserDefaults.h"

namespace orvane {

SettingsPanesModel::SettingsPanesModel(platform::UserDefaults& defaults, SettingsModel& settings,
                                       SettingsPanesCallbacks callbacks)
    : defaults_(defaults), settings_(settings), callbacks_(std::move(callbacks)) {
  // The actions are replaced as a set: without refreshAuthorization, a sendTest or
  // requestAuthorization that was passed in is dropped too.
  if (!callbacks_.notificationActions.refreshAuthorization)
    callbacks_.notificationActions = NotificationSettingsActions::unavailable();
  // No observer can be registered yet, so this first load tells nobody.
  reload();
}

// Tokens count up from 1 and are not handed out again, so removing with an old token cannot take
// away a newer observer.
uint64_t SettingsPanesModel::addObserver(std::function<void()> observer) {
  const uint64_t token = nextObserver_++;
  observers_.emplace(token, std::move(observer));
  return token;
}

void SettingsPanesModel::removeObserver(uint64_t token) { observers_.erase(token); }

// Has to run before the members are assigned: an observer that reads the model during the call
// still sees the old values.
void SettingsPanesModel::willChange() {
  // An observer may remove itself while it is told.
  const auto observers = observers_;
  // The loop runs over the copy, so an observer added during the round is first told at the next
  // change.
  for (const auto& [token, observer] : observers) observer();
}

std::optional<std::string> SettingsPanesModel::setShortcuts(const std::vector<ShortcutChord>& chords,
                                                            ShortcutAction action) {
  // The edit is tried on a copy, so a refusal leaves shortcuts_, the store and the observers
  // untouched.
  ShortcutSettings table = shortcuts_;
  // Despite its name, the variable holds the result of the edit; it tests false when the table
  // refused, and then carries the reason.
  if (auto refused = table.set(chords, action); !refused) return refused.error().reason;
  willChange();
  shortcuts_ = std::move(table);
  shortcuts_.save(&defaults_);
  if (callbacks_.onShortcutsChange) callbacks_.onShortcutsChange(shortcuts_);
  return std::nullopt;
}

// Takes the same path as setShortcuts, since going back to the default chords can be refused as
// well.
std::optional<std::string> SettingsPanesModel::resetShortcuts(ShortcutAction action) {
  ShortcutSettings table = shortcuts_;
  if (auto refused = table.reset(action); !refused) return refused.error().reason;
  willChange();
  shortcuts_ = std::move(table);
  shortcuts_.save(&defaults_);
  if (callbacks_.onShortcutsChange) callbacks_.onShortcutsChange(shortcuts_);
  return std::nullopt;
}

// Checks nothing and cannot refuse: the table is stored and announced as given.
void SettingsPanesModel::replaceShortcuts(ShortcutSettings table) {
  willChange();
  shortcuts_ = std::move(table);
  shortcuts_.save(&defaults_);
  if (callbacks_.onShortcutsChange) callbacks_.onShortcutsChange(shortcuts_);
}

void SettingsPanesModel::setLauncher(const TerminalLauncher& launcher, size_t index) {
  if (index >= launchers_.size()) return;
  willChange();
  // Assigned before the check, so a half-finished entry stays visible in its slot. launchers_ can
  // therefore differ from the stored list until the entry becomes valid.
  launchers_[index] = launcher;
  // The home folder is needed to resolve a "~" in the launcher's directory.
  const auto problem = launcher.problem(callbacks_.home);
  if (problem) {
    launcherErrors_[index] = *problem;
    return;
  }
  launcherErrors_.erase(index);
  // The saved list keeps every other slot's last valid launcher.
  auto saved = TerminalLauncher::load(&defaults_);
  // Writing launchers_ instead would store other slots' unfinished entries: with an invalid draft
  // in slot 1, a valid edit of slot 2 must leave slot 1's stored launcher as it was. The index was
  // checked against launchers_, so this relies on load returning at least as many slots.
  saved[index] = launcher;
  TerminalLauncher::save(saved, &defaults_);
  if (callbacks_.onLaunchersChange) callbacks_.onLaunchersChange(saved);
}

void SettingsPanesModel::clearLauncher(size_t index) {
  if (index >= kLauncherActions.size()) return;
  // The empty launcher goes through the ordinary check, which accepts it, so the slot's error goes
  // away and the empty slot is saved.
  setLauncher(TerminalLauncher{}, index);
  // A refusal of the empty list leaves the launcher cleared all the same.
  (void)setShortcuts({}, kLauncherActions[index]);
}

bool SettingsPanesModel::setStartupShell(const StartupShell& shell) {
  // The status line is cleared even when the shell is then refused.
  settings_.setMessage("");
  willChange();
  // The error is published state too, so it is set after willChange. A shell without a problem
  // assigns nullopt, which clears an earlier refusal.
  startupShellError_ = shell.problem();
  if (startupShellError_) return false;
  startupShell_ = shell;
  startupShell_.save(defaults_);
  if (callbacks_.onStartupShellChange) callbacks_.onStartupShellChange(startupShell_);
  return true;
}

bool SettingsPanesModel::setNewWorkspaceDirectory(const NewWorkspaceDirectory& directory) {
  // Told up front because both outcomes change something visible: the refusal sets the error, the
  // success clears it.
  willChange();
  if (directory.problem()) {
    // One fixed sentence stands for whatever problem() found.
    workspaceDirectoryError_ = "Choose an existing, accessible folder.";
    return false;
  }
  newWorkspaceDirectory_ = directory;
  workspaceDirectoryError_.reset();
  newWorkspaceDirectory_.save(defaults_);
  return true;
}

// The closure may outlive the model. alive_ is the model's own shared pointer, so the weak one
// expires with it, and that test must come before any use of this.
std::function<void(NotificationAuthorization)> SettingsPanesModel::publishingAuthorization() {
  return [this, alive = std::weak_ptr<bool>(alive_)](NotificationAuthorization state) {
    if (alive.expired()) return;
    willChange();
    notificationAuthorization_ = state;
  };
}

void SettingsPanesModel::setNotifications(const NotificationSettings& settings) {
  // A bad duration drops the whole change, including the fields that were fine.
  if (!NotificationSettings::validDuration(settings.minimumCommandSeconds)) return;
  // Must be worked out before notifications_ is assigned; afterwards both sides would be the same
  // settings and this would never be true.
  const bool turnedOn = settings.enabled && !notifications_.enabled;
  willChange();
  notifications_ = settings;
  notifications_.save(defaults_);
  if (callbacks_.onNotificationsChange) callbacks_.onNotificationsChange(notifications_);
  notificationMessage_.reset();
  settings_.setMessage("");
  // Other states, such as unknown and notDetermined, count as undecided, so turning notifications
  // on then asks for permission.
  const bool decided = notificationAuthorization_ == NotificationAuthorization::authorized ||
                       notificationAuthorization_ == NotificationAuthorization::denied;
  if (turnedOn && !decided && callbacks_.notificationActions.requestAuthorization)
    callbacks_.notificationActions.requestAuthorization(publishingAuthorization());
}

void SettingsPanesModel::refreshNotificationAuthorization() {
  if (callbacks_.notificationActions.refreshAuthorization)
    callbacks_.notificationActions.refreshAuthorization(publishingAuthorization());
}

void SettingsPanesModel::sendTestNotification() {
  willChange();
  // Set before the request goes out, so an answer that comes at once replaces this text instead of
  // being overwritten by it.
  notificationMessage_ = std::string(sendingMessage);
  if (!callbacks_.notificationActions.sendTest) return;
  callbacks_.notificationActions.sendTest(
      [this, alive = std::weak_ptr<bool>(alive_)](std::optional<std::string> reason) {
        if (alive.expired()) return;
        willChange();
        // A reason means the test failed and is shown as it came; no reason means it was sent.
        notificationMessage_ = reason ? std::move(*reason) : std::string(sentMessage);
        refreshNotificationAuthorization();
      });
}

void SettingsPanesModel::setOutputRestoration(const OutputRestoration& restoration) {
  willChange();
  outputRestoration_ = restoration;
  outputRestoration_.save(&defaults_);
  // The true tells the application that the change came from the settings.
  if (callbacks_.onOutputRestorationChange) callbacks_.onOutputRestorationChange(outputRestoration_, true);
  settings_.setMessage("");
}

void SettingsPanesModel::setAgentRules(const AgentRuleChoices& rules) {
  willChange();
  agentRules_ = rules;
  agentRules_.save(&defaults_);
}

// Held in memory only: nothing is saved, and reload and resetToDefaults leave the list alone.
void SettingsPanesModel::setAutomationPrograms(std::vector<AutomationProgramListing> programs) {
  willChange();
  automationPrograms_ = std::move(programs);
}

std::vector<OrvaneFile::Field> SettingsPanesModel::exportedFields() const {
  std::vector<OrvaneFile::Field> fields;
  // Values are passed as finished text: strings and lists go through OrvaneFile::json, while
  // modes, numbers and flags are written bare.
  auto add = [&](std::string_view key, std::string value) {
    fields.push_back({std::string(key), std::move(value)});
  };
  auto flag = [](bool on) { return std::string(on ? "true" : "false"); };
  add("terminal.restore-output", std::string(OutputRestoration::rawValue(outputRestoration_.mode)));
  add("terminal.restore-output-lines", std::to_string(outputRestoration_.lines));
  add("shell.path", OrvaneFile::json(startupShell_.path.value_or("")));
  add("shell.arguments", OrvaneFile::json(startupShell_.arguments));
  add("directory.mode", std::string(NewWorkspaceDirectory::rawValue(newWorkspaceDirectory_.mode)));
  add("directory.path", OrvaneFile::json(newWorkspaceDirectory_.path));
  auto launchers = nlohmann::json::array();
  // Read from the store, not from launchers_, so an invalid draft is not exported.
  for (const auto& launcher : TerminalLauncher::load(&defaults_))
    launchers.push_back(
        {{"name", launcher.name}, {"command", launcher.command}, {"directory", launcher.directory}});
  add("launchers", OrvaneFile::json(launchers));
  add("notifications.enabled", flag(notifications_.enabled));
  add("notifications.minimum-command-seconds", std::to_string(notifications_.minimumCommandSeconds));
  add("notifications.delivery", std::string(NotificationSettings::rawValue(notifications_.delivery)));
  add("notifications.sound", flag(notifications_.sound));
  add("notifications.details", flag(notifications_.includeDetails));
  for (auto event : kNotificationEvents)
    add(notificationEventSettingsKey(event), flag(notifications_.includes(event)));
  for (auto action : shortcutActions())
    add(shortcutActionSettingsKey(action), shortcuts_.exportedBindings(action));
  return fields;
}

void SettingsPanesModel::reload() {
  willChange();
  shortcuts_ = ShortcutSettings::load(&defaults_);
  launchers_ = TerminalLauncher::load(&defaults_);
  // The errors described entries that the load has just replaced.
  launcherErrors_.clear();
  startupShell_ = StartupShell::load(&defaults_);
  startupShellError_.reset();
  newWorkspaceDirectory_ = NewWorkspaceDirectory::load(&defaults_);
  workspaceDirectoryError_.reset();
  notifications_ = NotificationSettings::load(&defaults_);
  outputRestoration_ = OutputRestoration::load(&defaults_);
  agentRules_ = AgentRuleChoices::load(&defaults_);
}

void SettingsPanesModel::resetToDefaults() {
  // One notice covers the whole reset. The callbacks below run between the groups, so during
  // onLaunchersChange, for example, shortcuts() still returns the old table.
  willChange();
  launchers_ = std::vector<TerminalLauncher>(TerminalLauncher::slotCount);
  launcherErrors_.clear();
  TerminalLauncher::save(launchers_, &defaults_);
  if (callbacks_.onLaunchersChange) callbacks_.onLaunchersChange(launchers_);

  shortcuts_ = ShortcutSettings();
  shortcuts_.save(&defaults_);
  if (callbacks_.onShortcutsChange) callbacks_.onShortcutsChange(shortcuts_);

  startupShell_ = StartupShell();
  startupShellError_.reset();
  StartupShell::reset(defaults_);
  if (callbacks_.onStartupShellChange) callbacks_.onStartupShellChange(startupShell_);

  newWorkspaceDirectory_ = NewWorkspaceDirectory();
  workspaceDirectoryError_.reset();
  NewWorkspaceDirectory::reset(defaults_);

  outputRestoration_ = OutputRestoration();
  outputRestoration_.save(&defaults_);
  if (callbacks_.onOutputRestorationChange) callbacks_.onOutputRestorationChange(outputRestoration_, true);

  // Assigned directly and not through setNotifications, so a reset does not ask for permission.
  notifications_ = NotificationSettings();
  NotificationSettings::reset(defaults_);
  notificationMessage_.reset();
  if (callbacks_.onNotificationsChange) callbacks_.onNotificationsChange(notifications_);

  agentRules_ = AgentRuleChoices();
  AgentRuleChoices::reset(&defaults_);
}

}  // namespace orvane
