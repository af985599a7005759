// The "Startup" pane's logic: the shell picker (automatic, a shell the
// user chose elsewhere, the installed shells, "Other…"), the startup
// options field, the folder of new workspaces, and the notice with the
// model's refusal and the warning for shells that do not take shell
// integration by themselves. Every write goes through the panes model,
// which validates, stores and reports; the pane keeps only the list of
// installed shells, found when it is shown. The open panels are the
// caller's: the pane describes them and takes their answers. Main thread.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "OrvaneApp/base/WorkingDirectoryStore.h"
#include "OrvaneApp/settings/model/StartupShell.h"

namespace orvane {

class SettingsPanesModel;

class ShellSettingsView {
 public:
  // Picker tags that no path can equal.
  static constexpr std::string_view automaticTag =
      "\x01"
      "automatic";
  static constexpr std::string_view otherTag =
      "\x01"
      "other";

  static constexpr std::string_view heading = "Startup";
  static constexpr std::string_view description =
      "This shell starts ordinary terminals and runs launcher commands.";
  static constexpr std::string_view shellTitle = "Shell";
  static constexpr std::string_view otherTitle = "Other…";
  static constexpr std::string_view optionsTitle = "Startup options";
  static constexpr std::string_view optionsPlaceholder = "None";
  static constexpr std::string_view optionsAccessibilityLabel = "Shell startup options";
  static constexpr std::string_view optionsNote =
      "Changes apply to new terminals; running shells keep their startup options.";
  static constexpr std::string_view disclosureTitle = "How it works";
  static constexpr std::string_view optionsHelp =
      "Enter options in shell syntax, such as --no-rcs or -o vi. Automatic uses your account shell. Choosing "
      "another shell starts it as a login shell in new terminals.";
  static constexpr std::string_view directoryTitle = "New workspace directory";
  static constexpr std::string_view chooseTitle = "Choose…";
  static constexpr std::string_view directoryNote =
      "Applies to new workspaces and windows. Splits inherit their terminal’s directory; restored workspaces "
      "keep their saved directory.";
  static constexpr std::string_view settingsTarget = "shell";
  static constexpr std::string_view optionsTarget = "shell-options";
  static constexpr std::string_view directoryTarget = "workspace-directory";
  static constexpr double controlWidth = 260;

  struct PickerEntry {
    std::string tag;  // empty for a divider
    std::string title;
    bool isDivider() const { return tag.empty(); }
    friend bool operator==(const PickerEntry&, const PickerEntry&) = default;
  };

  struct DirectoryEntry {
    NewWorkspaceDirectory::Mode mode;
    std::string title;
  };

  // An open panel the caller runs modally.
  struct Panel {
    std::string title;
    std::string prompt;
    bool choosesFiles = false;
    bool choosesFolders = false;
    bool browsesPackages = false;
    std::optional<std::string> directory;  // where it opens
    friend bool operator==(const Panel&, const Panel&) = default;
  };

  // What a selection asks of the caller: nothing more, or a panel to run
  // after the pop-up menu has closed.
  enum class Next { done, shellPanel, directoryPanel };

  struct Notice {
    std::optional<std::string> error;
    std::optional<std::string> integration;
  };

  using FindShells = std::function<std::vector<std::string>()>;

  // `findShells` lists the installed shells; `home` is the folder "~"
  // abbreviates.
  explicit ShellSettingsView(SettingsPanesModel& model, FindShells findShells = defaultShells,
                             std::string home = WorkingDirectoryStore::homeFolder());

  static std::vector<std::string> defaultShells() { return StartupShell::installed(); }

  // The "How it works" disclosure, closed at first.
  bool howItWorksExpanded = false;

  // The pane came into view.
  void appear();
  const std::vector<std::string>& installed() const { return installed_; }

  std::vector<PickerEntry> shellEntries() const;
  std::string shellSelection() const;
  Next choose(std::string_view tag);
  Panel shellPanel() const;
  void choseShell(const std::string& path);
  std::string summary() const;

  const std::string& options() const;
  void editOptions(const std::string& text);

  static std::vector<DirectoryEntry> directoryEntries();
  NewWorkspaceDirectory::Mode directorySelection() const;
  Next chooseDirectoryMode(NewWorkspaceDirectory::Mode mode);
  Panel directoryPanel() const;
  void choseDirectory(const std::string& path);
  // The stored folder, shown while the mode is custom.
  std::optional<std::string> directoryPath() const;
  std::optional<std::string> directoryError() const;

  // None when the notice block is not shown.
  std::optional<Notice> notice() const;

 private:
  std::string shellInForce() const;

  SettingsPanesModel& model_;
  FindShells findShells_;
  std::string home_;
  std::vector<std::string> installed_;
};

}  // namespace orvane
