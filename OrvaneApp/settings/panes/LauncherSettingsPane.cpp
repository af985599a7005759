/*
 * Turns the model's launcher slots into rows ready to draw and sends single-field edits back as
 * whole launchers. Rows are built anew on each call, so they show the model as it is at that
 * moment; only the shortcut editors are kept between calls.
 */
#include "OrvaneApp/settings/panes/LauncherSettingsPane.h"

#include <filesystem>

#include "OrvaneApp/settings/model/SettingsPanesModel.h"

namespace orvane {

namespace {

// A trailing slash leaves the path without a file name, so it is stripped first: "/projects/site/"
// becomes "/projects/site" and gives "site". The root "/" has no name at all and is returned
// whole.
std::string lastComponent(const std::string& directory) {
  std::filesystem::path path(directory);
  while (path.has_relative_path() && !path.has_filename()) path = path.parent_path();
  const std::string name = path.filename().string();
  return name.empty() ? directory : name;
}

}  // namespace

ShortcutBindingEditor& LauncherSettingsPane::shortcutEditor(size_t index) {
  // `at` throws for an index outside the launcher slots. An editor once made stays in place, so
  // references to it remain valid while the pane lives.
  auto& editor = editors_.at(index);
  if (!editor) editor = std::make_unique<ShortcutBindingEditor>(model_, kLauncherActions[index], false);
  return *editor;
}

LauncherSettingsPane::Row LauncherSettingsPane::row(size_t index) const {
  Row row;
  row.index = index;
  row.number = std::to_string(index + 1);
  // An index past the model's launchers leaves the default, empty launcher in the row.
  if (index < model_.launchers().size()) row.launcher = model_.launchers()[index];
  const std::string launcher = "Launcher #" + row.number;
  row.searchTarget = "launcher-" + row.number;
  row.nameLabel = launcher + " name";
  row.commandLabel = launcher + " command";
  row.directoryLabel = launcher + " working directory";
  const std::string& directory = row.launcher.directory;
  row.directoryTitle = directory.empty() ? "Active Terminal" : lastComponent(directory);
  row.directoryHelp = directory.empty() ? "Inherit the focused terminal’s directory" : directory;
  row.clearLabel = "Clear " + launcher;
  if (index < kLauncherActions.size()) row.shortcut = kLauncherActions[index];
  if (const auto error = model_.launcherErrors().find(index); error != model_.launcherErrors().end())
    row.error = launcher + " — not saved: " + error->second;
  // With ten slots, index 8 still has a divider and index 9, the last, has none.
  row.divider = index + 1 < TerminalLauncher::slotCount;
  return row;
}

void LauncherSettingsPane::edit(size_t index, Field field, std::string text) {
  if (index >= model_.launchers().size()) return;
  // Works on a copy, so the other two fields are submitted unchanged along with the edited one.
  TerminalLauncher launcher = model_.launchers()[index];
  switch (field) {
    case Field::name:
      launcher.name = std::move(text);
      break;
    case Field::command:
      launcher.command = std::move(text);
      break;
    case Field::directory:
      launcher.directory = std::move(text);
      break;
  }
  model_.setLauncher(launcher, index);
}

void LauncherSettingsPane::clear(size_t index) { model_.clearLauncher(index); }

}  // namespace orvane
