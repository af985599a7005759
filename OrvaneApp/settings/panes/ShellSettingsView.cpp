/*
 * Turns the stored startup shell and workspace folder into picker entries, sentences and panel
 * descriptions, and turns the user's choices back into stored pairs. The getters read the model
 * anew at each call, so after a refused write they show the value still in force. A choice is
 * either written at once or answered with the panel to run, whose result comes back through
 * choseShell or choseDirectory. Shell and options are stored together, as are mode and folder, so
 * each write carries over the half that did not change.
 */
#include "OrvaneApp/settings/panes/ShellSettingsView.h"

#include <algorithm>
#include <filesystem>
#include <utility>

#include "OrvaneApp/settings/model/SettingsPanesModel.h"

namespace orvane {

ShellSettingsView::ShellSettingsView(SettingsPanesModel& model, FindShells findShells, std::string home)
    : model_(model), findShells_(std::move(findShells)), home_(std::move(home)) {}

// Until this runs the installed list is empty, and a stored shell is listed as one chosen
// elsewhere even if it is installed.
void ShellSettingsView::appear() { installed_ = findShells_(); }

std::vector<ShellSettingsView::PickerEntry> ShellSettingsView::shellEntries() const {
  std::vector<PickerEntry> entries;
  entries.push_back(
      {std::string(automaticTag), "Automatic (" + StartupShell::name(StartupShell::accountShell()) + ")"});
  entries.push_back({});
  const auto& stored = model_.startupShell().path;
  // A stored shell outside the installed list gets an entry of its own, so that the tag from
  // shellSelection has a match. With fish and bash installed and xonsh stored, there are 7 entries
  // instead of 6.
  if (stored && std::find(installed_.begin(), installed_.end(), *stored) == installed_.end())
    entries.push_back({*stored, *stored});
  for (const auto& shell : installed_) entries.push_back({shell, shell});
  entries.push_back({});
  entries.push_back({std::string(otherTag), std::string(otherTitle)});
  return entries;
}

std::string ShellSettingsView::shellSelection() const {
  return model_.startupShell().path.value_or(std::string(automaticTag));
}

ShellSettingsView::Next ShellSettingsView::choose(std::string_view tag) {
  if (tag == otherTag) return Next::shellPanel;
  const auto& stored = model_.startupShell();
  std::optional<std::string> path;
  // The path stays empty for the automatic tag, which is how the model stores "use the account
  // shell".
  if (tag != automaticTag) path = std::string(tag);
  model_.setStartupShell({path, stored.arguments});
  return Next::done;
}

ShellSettingsView::Panel ShellSettingsView::shellPanel() const {
  std::error_code ignored;
  // The overload with an error code does not throw; a failed lookup counts as absent.
  const bool homebrew = std::filesystem::exists("/opt/homebrew/bin", ignored);
  return {"Choose a Shell",
          "Choose",
          true,
          false,
          true,
          homebrew ? std::string("/opt/homebrew/bin") : std::string("/usr/local/bin")};
}

void ShellSettingsView::choseShell(const std::string& path) {
  model_.setStartupShell({path, model_.startupShell().arguments});
  // Searched again after the write, so the next shellEntries compares the new path with a current
  // list.
  installed_ = findShells_();
}

std::string ShellSettingsView::summary() const {
  const auto& path = model_.startupShell().path;
  if (path) return "New terminals start " + StartupShell::name(*path) + " as a login shell.";
  return "New terminals start your account's shell, " + StartupShell::accountShell() + ".";
}

const std::string& ShellSettingsView::options() const { return model_.startupShell().arguments; }

void ShellSettingsView::editOptions(const std::string& text) {
  model_.setStartupShell({model_.startupShell().path, text});
}

std::vector<ShellSettingsView::DirectoryEntry> ShellSettingsView::directoryEntries() {
  using Mode = NewWorkspaceDirectory::Mode;
  return {{Mode::inherit, "Inherit Current Directory"},
          {Mode::home, "Home Directory"},
          {Mode::custom, "Custom Directory…"}};
}

NewWorkspaceDirectory::Mode ShellSettingsView::directorySelection() const {
  return model_.newWorkspaceDirectory().mode;
}

ShellSettingsView::Next ShellSettingsView::chooseDirectoryMode(NewWorkspaceDirectory::Mode mode) {
  if (mode == NewWorkspaceDirectory::Mode::custom) return Next::directoryPanel;
  // The folder is kept although this mode does not use it, so directoryPanel can still open there
  // later.
  model_.setNewWorkspaceDirectory({mode, model_.newWorkspaceDirectory().path});
  return Next::done;
}

ShellSettingsView::Panel ShellSettingsView::directoryPanel() const {
  const auto& path = model_.newWorkspaceDirectory().path;
  Panel panel{"Choose a New Workspace Directory", "Choose", false, true, false, std::nullopt};
  // A folder that has gone is not offered; the starting place is then left unset.
  if (WorkingDirectoryStore::isAvailable(path)) panel.directory = path;
  return panel;
}

void ShellSettingsView::choseDirectory(const std::string& path) {
  model_.setNewWorkspaceDirectory({NewWorkspaceDirectory::Mode::custom, path});
}

std::optional<std::string> ShellSettingsView::directoryPath() const {
  const auto& stored = model_.newWorkspaceDirectory();
  if (stored.mode != NewWorkspaceDirectory::Mode::custom) return std::nullopt;
  const std::string& path = stored.path;
  // The match must end at a folder boundary. With home /home/u, /home/u/work becomes ~/work and
  // /home/u itself becomes ~, but /home/user stays whole because the next character is not a
  // slash. An empty home would be a prefix of any path, so it is ruled out first.
  const bool underHome = !home_.empty() && home_ != "/" && path.starts_with(home_) &&
                         (path.size() == home_.size() || path[home_.size()] == '/');
  return underHome ? "~" + path.substr(home_.size()) : path;
}

std::optional<std::string> ShellSettingsView::directoryError() const {
  // A refused choice takes precedence over a problem with the stored folder.
  if (const auto& error = model_.workspaceDirectoryError()) return error;
  return model_.newWorkspaceDirectory().problem();
}

std::string ShellSettingsView::shellInForce() const {
  return model_.startupShell().path.value_or(StartupShell::accountShell());
}

std::optional<ShellSettingsView::Notice> ShellSettingsView::notice() const {
  Notice notice;
  notice.error = model_.startupShellError();
  const std::string shell = shellInForce();
  // Judged by the shell in force, so a refused shell does not change this warning. Error and
  // warning are independent and can appear together.
  if (!StartupShell::hasIntegration(shell))
    notice.integration =
        "Orvane cannot load shell integration into " + StartupShell::name(shell) +
        " automatically. Directory reporting, prompt navigation, and sidebar activity need it "
        "set up in the shell's startup files.";
  if (!notice.error && !notice.integration) return std::nullopt;
  return notice;
}

}  // namespace orvane
