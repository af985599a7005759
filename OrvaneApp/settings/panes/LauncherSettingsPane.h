// The launchers pane's logic: ten rows over the panes model's launchers,
// each with its texts, labels and error line, the working-directory menu's
// label and help, and the edits, each of which goes through
// `setLauncher` on the slot's launcher as the model holds it at that
// moment.
#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "OrvaneApp/settings/model/ShortcutAction.h"
#include "OrvaneApp/settings/model/TerminalLauncher.h"
#include "OrvaneApp/settings/panes/ShortcutBindingEditor.h"

namespace orvane {

class SettingsPanesModel;

class LauncherSettingsPane {
 public:
  enum class Field { name, command, directory };

  static constexpr std::string_view title = "Command launchers";
  static constexpr std::string_view explanation =
      "Commands run in your configured shell as an interactive login shell. Successful commands close their "
      "terminal; failed commands stay open. Empty slots are inactive.";
  static constexpr std::string_view footnote =
      "Shortcuts are shared with the Launcher #1–#10 entries in Shortcuts. Launcher commands and directories "
      "are "
      "included in settings files.";
  static constexpr std::string_view clearHelp = "Clear launcher and shortcuts";
  // The minus of a removal, unlike the cross beside it that clears only the
  // shortcut.
  static constexpr std::string_view clearSymbol = "minus.circle";

  struct Row {
    size_t index = 0;
    std::string number;  // index + 1
    TerminalLauncher launcher;
    std::string searchTarget;  // on the name field
    std::string nameLabel;
    std::string commandLabel;
    std::string directoryLabel;  // of the menu, for accessibility
    std::string directoryTitle;  // the menu's one line
    std::string directoryHelp;
    std::string clearLabel;
    ShortcutAction shortcut = ShortcutAction::launcher1;
    std::optional<std::string> error;  // the whole red line
    bool divider = true;
  };

  explicit LauncherSettingsPane(SettingsPanesModel& model) : model_(model) {}

  Row row(size_t index) const;
  // The untitled shortcut editor beside a launcher, made on first use.
  ShortcutBindingEditor& shortcutEditor(size_t index);

  void edit(size_t index, Field field, std::string text);
  // "Active Terminal": the directory emptied.
  void inheritDirectory(size_t index) { edit(index, Field::directory, {}); }
  // A folder chosen in the open panel.
  void chooseDirectory(size_t index, const std::string& path) { edit(index, Field::directory, path); }
  void clear(size_t index);

 private:
  SettingsPanesModel& model_;
  std::array<std::unique_ptr<ShortcutBindingEditor>, kLauncherActions.size()> editors_;
};

}  // namespace orvane
