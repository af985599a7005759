/*
 * Carries the panes' settings through an import on a private copy. The constructor fills
 * `current_` and `settings_` alike; readField changes only `settings_`, one key at a time, and
 * finish then checks what depends on several keys together. The change lists come from comparing
 * the two copies. Nothing reaches the panes' model before commit, so a draft dropped earlier
 * leaves the panes as they were.
 */
#include "OrvaneApp/settings/model/SettingsPanesImport.h"

#include <nlohmann/json.hpp>

#include "OrvaneApp/base/DisplayText.h"
#include "OrvaneApp/settings/model/ShortcutAction.h"
#include "OrvaneApp/settings/model/ThemeCatalog.h"

namespace orvane {
namespace {

using Failure = OrvaneFile::Failure;
using Read = std::expected<void, Failure>;

std::unexpected<Failure> invalid(std::string_view key) {
  return std::unexpected(ImportDraft::invalidSetting(key));
}

// Exactly these two spellings count: "yes" or "True" gives no value, which the callers turn into a
// refusal of the key.
std::optional<bool> boolean(std::string_view value) {
  if (value == "true") return true;
  if (value == "false") return false;
  return std::nullopt;
}

// The value is JSON, so a path has to arrive in quotes: "/bin/sh" with them is read, the bare text
// is refused.
std::expected<std::string, Failure> jsonString(std::string_view key, std::string_view value) {
  auto decoded = OrvaneFile::decode(value);
  if (!decoded || !decoded->is_string()) return invalid(key);
  return decoded->get<std::string>();
}

// The parsed value into its place, or the key's refusal.
template <class T>
Read assign(std::string_view key, std::optional<T> parsed, T& target) {
  // On a refusal the target keeps its earlier value.
  if (!parsed) return invalid(key);
  target = std::move(*parsed);
  return {};
}

std::string preview(std::string_view value) {
  return value.empty() ? "(none)" : DisplayText::commandPreview(value);
}

// Arguments without a path belong to the account's shell, so that shell is named in front of them;
// "Automatic" is left for when neither is set.
std::string shellCommand(const StartupShell& shell) {
  if (!shell.path && shell.arguments.empty()) return "Automatic";
  std::string command = shell.path.value_or(StartupShell::accountShell());
  if (!shell.arguments.empty()) command += " " + shell.arguments;
  return command;
}

// Slots count from 0 in the code and from 1 in the text: slot 0 reads "Launcher 1".
std::string launcherText(size_t slot, const TerminalLauncher& launcher) {
  std::string text = "Launcher " + std::to_string(slot + 1);
  if (launcher.isEmpty()) return text + ": cleared";
  text += ": " + preview(launcher.name) + "\nCommand: " + preview(launcher.command);
  if (!launcher.directory.empty()) text += "\nDirectory: " + preview(launcher.directory);
  return text;
}

bool anyKeyStartsWith(const std::set<std::string, std::less<>>& keys, std::string_view prefix) {
  return std::any_of(keys.begin(), keys.end(),
                     [&](const std::string& key) { return key.starts_with(prefix); });
}

}  // namespace

SettingsPanesImport::SettingsPanesImport(SettingsPanesModel& panes, std::filesystem::path importedThemes)
    : panes_(panes), importedThemes_(std::move(importedThemes)) {
  // The values are matched to the members of Settings by position, so the order here must follow
  // the declaration. Launchers are loaded from the panes' defaults.
  current_ = {panes.shortcuts(),    panes.outputRestoration(),     panes.notifications(),
              panes.startupShell(), panes.newWorkspaceDirectory(), TerminalLauncher::load(&panes.defaults())};
  settings_ = current_;
}

// Three answers are possible: nullopt when the key is none of these settings, an error when the
// key is known but its value is refused, and an empty success once the copy holds the value. A key
// beginning with "shortcut." is claimed at once, so an unknown action is an error and not nullopt.
std::optional<Read> SettingsPanesImport::readField(std::string_view key, std::string_view value) {
  if (key.starts_with("shortcut.")) {
    auto action = shortcutActionFromRaw(key.substr(std::string_view("shortcut.").size()));
    if (!action) return invalid(key);
    return settings_.shortcuts.importBindings(value, *action);
  }
  // nullopt here only means that the key is no notification setting; the checks below still have
  // to run.
  if (auto notification = readNotification(key, value)) return notification;
  auto& shell = settings_.startupShell;
  auto& folder = settings_.newWorkspaceDirectory;
  if (key == "shell.path" || key == "shell.arguments" || key == "directory.path") {
    auto text = jsonString(key, value);
    if (!text) return std::unexpected(text.error());
    // An empty string removes the path, which is how a file asks for the account's own shell;
    // arguments and folder are stored as given.
    if (key == "shell.path")
      shell.path = text->empty() ? std::nullopt : std::optional<std::string>(*text);
    else if (key == "shell.arguments")
      shell.arguments = *text;
    else
      folder.path = *text;
    return Read{};
  }
  if (key == "directory.mode") {
    return assign(key, NewWorkspaceDirectory::modeNamed(value), folder.mode);
  }
  if (key == "launchers") return readLaunchers(key, value);
  if (key == "terminal.restore-output") {
    return assign(key, OutputRestoration::modeNamed(value), settings_.outputRestoration.mode);
  }
  if (key == "terminal.restore-output-lines") {
    const auto& choices = OutputRestoration::lineChoices;
    // Compared as text, so the value must be written just as to_string writes a listed choice:
    // 10000 matches, while 010000 or 10000.0 does not.
    auto chosen =
        std::find_if(choices.begin(), choices.end(), [&](int64_t n) { return std::to_string(n) == value; });
    if (chosen == choices.end()) return invalid(key);
    settings_.outputRestoration.lines = *chosen;
    return Read{};
  }
  return std::nullopt;
}

std::optional<Read> SettingsPanesImport::readNotification(std::string_view key, std::string_view value) {
  auto& notifications = settings_.notifications;
  for (auto event : kNotificationEvents) {
    // Each event has a key of its own, so the file switches events one by one and those it does
    // not name stay as they are in the copy.
    if (key != notificationEventSettingsKey(event)) continue;
    auto on = boolean(value);
    if (!on) return invalid(key);
    if (*on)
      notifications.events.insert(event);
    else
      notifications.events.erase(event);
    return Read{};
  }
  if (key == "notifications.minimum-command-seconds") {
    return assign(key, NotificationSettings::parseDuration(value), notifications.minimumCommandSeconds);
  }
  if (key == "notifications.delivery") {
    return assign(key, NotificationSettings::deliveryFromRaw(value), notifications.delivery);
  }
  // Points into `settings_`, so the assignment below lands in the copy. A key that matches
  // nothing, such as one for an unknown event, leaves it null and is passed back as not ours.
  bool* flag = key == "notifications.enabled"   ? &notifications.enabled
               : key == "notifications.sound"   ? &notifications.sound
               : key == "notifications.details" ? &notifications.includeDetails
                                                : nullptr;
  if (!flag) return std::nullopt;
  return assign(key, boolean(value), *flag);
}

Read SettingsPanesImport::readLaunchers(std::string_view key, std::string_view value) {
  auto decoded = OrvaneFile::decode(value);
  // A launcher's place in the array is its slot, so the list has to be complete; a shorter or
  // longer one is refused whole.
  if (!decoded || !decoded->is_array() || decoded->size() != TerminalLauncher::slotCount) return invalid(key);
  std::vector<TerminalLauncher> launchers;
  for (const auto& item : *decoded) {
    auto member = [&](const char* name) -> std::optional<std::string> {
      // The order matters: looking up a missing name in a const JSON value is undefined, so
      // contains() must come before item[name].
      if (!item.is_object() || !item.contains(name) || !item[name].is_string()) return std::nullopt;
      return item[name].get<std::string>();
    };
    auto name = member("name"), command = member("command"), directory = member("directory");
    if (!name || !command || !directory) return invalid(key);
    launchers.push_back({*name, *command, *directory});
  }
  // Runs after every entry has proved well formed, and the copy takes the list only when no slot
  // has a problem. One bad launcher therefore leaves all of them unchanged.
  for (size_t slot = 0; slot < launchers.size(); ++slot)
    if (auto problem = launchers[slot].problem())
      return std::unexpected(Failure{"launchers: Launcher " + std::to_string(slot + 1) + ": " + *problem});
  settings_.launchers = std::move(launchers);
  return {};
}

// Path and arguments, or mode and folder, may come in either order, so each pair is judged only
// here, when all keys are in. A pair the file does not mention is not checked, and a problem
// already in the user's settings there cannot stop the import.
Read SettingsPanesImport::finish(const std::set<std::string, std::less<>>& keys) {
  if (keys.contains("shell.path") || keys.contains("shell.arguments"))
    if (auto problem = settings_.startupShell.problem())
      return std::unexpected(
          Failure{(keys.contains("shell.path") ? "shell.path: " : "shell.arguments: ") + *problem});
  if (keys.contains("directory.mode") || keys.contains("directory.path"))
    if (settings_.newWorkspaceDirectory.problem())
      return std::unexpected(
          Failure{"directory.path: " + DisplayText::commandPreview(settings_.newWorkspaceDirectory.path) +
                  " is not a folder on this computer."});
  // Done whichever keys were read, because a binding from the file can clash with one the file
  // does not mention. The result replaces the copy's shortcuts and is what commit hands over.
  auto shortcuts = settings_.shortcuts.yieldingDefaultsIfNeeded();
  if (!shortcuts)
    return std::unexpected(
        Failure{settings_.shortcuts.validationError().value_or("The shortcuts conflict.")});
  settings_.shortcuts = std::move(*shortcuts);
  return {};
}

// Path and arguments form a single change that carries both keys, as they are shown as one command
// line. Values equal to the present ones yield no entry, so importing one's own settings lists
// nothing here.
std::vector<ImportDraftChange> SettingsPanesImport::leadingChanges() const {
  std::vector<ImportDraftChange> changes;
  if (settings_.startupShell != current_.startupShell)
    changes.push_back(
        {{"shell.path", "shell.arguments"},
         "Startup shell: " + DisplayText::commandPreview(shellCommand(settings_.startupShell))});
  for (size_t slot = 0; slot < settings_.launchers.size() && slot < current_.launchers.size(); ++slot)
    if (settings_.launchers[slot] != current_.launchers[slot])
      changes.push_back({{"launchers"}, launcherText(slot, settings_.launchers[slot])});
  return changes;
}

// Mode and line count are listed apart, each under its own key, with the old value before the new.
std::vector<ImportDraftChange> SettingsPanesImport::trailingChanges() const {
  std::vector<ImportDraftChange> changes;
  const auto& was = current_.outputRestoration;
  const auto& now = settings_.outputRestoration;
  if (was.mode != now.mode)
    changes.push_back(
        {{"terminal.restore-output"},
         "Keep terminal output (terminal.restore-output): " + preview(OutputRestoration::title(was.mode)) +
             " → " + preview(OutputRestoration::title(now.mode))});
  if (was.lines != now.lines)
    changes.push_back({{"terminal.restore-output-lines"},
                       "Lines kept (terminal.restore-output-lines): " + preview(std::to_string(was.lines)) +
                           " → " + preview(std::to_string(now.lines))});
  return changes;
}

bool SettingsPanesImport::isKnownTheme(std::string_view value) const {
  return ThemeCatalog::isKnown(value, importedThemes_);
}

// Writes a group when the file named at least one of its keys, and then the whole group from the
// copy, including fields the file left out. Groups it did not name are not written back.
void SettingsPanesImport::commit(const std::set<std::string, std::less<>>& keys) {
  if (keys.contains("shell.path") || keys.contains("shell.arguments"))
    panes_.setStartupShell(settings_.startupShell);
  if (keys.contains("directory.mode") || keys.contains("directory.path"))
    panes_.setNewWorkspaceDirectory(settings_.newWorkspaceDirectory);
  if (keys.contains("launchers"))
    for (size_t slot = 0; slot < settings_.launchers.size(); ++slot)
      if (settings_.launchers[slot] != current_.launchers[slot])
        panes_.setLauncher(settings_.launchers[slot], slot);
  if (anyKeyStartsWith(keys, "notifications.")) panes_.setNotifications(settings_.notifications);
  if (anyKeyStartsWith(keys, "shortcut.")) panes_.replaceShortcuts(settings_.shortcuts);
  // Decided by comparison and not by `keys`: naming the setting with its present value writes
  // nothing.
  if (settings_.outputRestoration != current_.outputRestoration)
    panes_.setOutputRestoration(settings_.outputRestoration);
}

}  // namespace orvane
