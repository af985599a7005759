// The application's side of a settings import: the settings the general
// panes keep (shortcuts, notifications, the startup shell, the folder of
// new workspaces, launchers and kept output) read from a settings file
// into a copy, checked, described where they are protected, and handed
// to the panes' model once the import goes ahead. One instance per draft.
#pragma once

#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "OrvaneApp/settings/model/ImportDraft.h"
#include "OrvaneApp/settings/model/SettingsPanesModel.h"

namespace orvane {

class SettingsPanesImport final : public ImportDraftApplication {
 public:
  // The copy is taken now; `importedThemes` is the folder of imported themes.
  SettingsPanesImport(SettingsPanesModel& panes, std::filesystem::path importedThemes);

  std::optional<std::expected<void, OrvaneFile::Failure>> readField(std::string_view key,
                                                                    std::string_view value) override;
  std::expected<void, OrvaneFile::Failure> finish(const std::set<std::string, std::less<>>& keys) override;
  std::vector<ImportDraftChange> leadingChanges() const override;
  std::vector<ImportDraftChange> trailingChanges() const override;
  bool isKnownTheme(std::string_view value) const override;
  void commit(const std::set<std::string, std::less<>>& keys) override;

 private:
  struct Settings {
    ShortcutSettings shortcuts;
    OutputRestoration outputRestoration;
    NotificationSettings notifications;
    StartupShell startupShell;
    NewWorkspaceDirectory newWorkspaceDirectory;
    std::vector<TerminalLauncher> launchers;
  };
  std::expected<void, OrvaneFile::Failure> readLaunchers(std::string_view key, std::string_view value);
  std::optional<std::expected<void, OrvaneFile::Failure>> readNotification(std::string_view key,
                                                                           std::string_view value);

  SettingsPanesModel& panes_;
  std::filesystem::path importedThemes_;
  Settings current_;
  Settings settings_;
};

}  // namespace orvane
