// The observable model behind the settings window and the settings verbs:
// the user's engine-setting overrides and imported snapshot, the value
// text of every engine setting, messages under settings and in the status
// line, and the application's own host settings. Every change validates,
// stores into user defaults, publishes and tells the owner. Main thread.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "OrvaneApp/settings/model/AutomaticSettings.h"
#include "OrvaneApp/settings/model/ClampedPreference.h"
#include "OrvaneApp/settings/model/HostSetting.h"
#include "OrvaneApp/settings/model/ImportDraft.h"
#include "OrvaneApp/settings/model/Typography.h"
#include "engine/plinket.h"

namespace orvane::platform {
class UserDefaults;
}

namespace orvane {

struct SettingsImportResult;
struct SettingsKeyList;
struct ThemeImportResult;
struct ThemeListResult;

// The theme catalogue and theme files, which the themes module owns, over
// the model's folder of imported themes.
class SettingsThemes {
 public:
  struct Entry {
    std::string id;  // an imported theme's file path
    std::string name;
    bool isImported = false;
    friend bool operator==(const Entry&, const Entry&) = default;
  };
  virtual ~SettingsThemes() = default;
  virtual std::vector<Entry> entries() const = 0;
  virtual bool nameExists(std::string_view name) const = 0;
  // Installs a theme file under the name (or its own); the installed file,
  // or a sentence for the user.
  virtual std::expected<std::filesystem::path, std::string> importFile(
      const std::filesystem::path& file, const std::optional<std::string>& name) = 0;
  // The theme names a "theme" value selects; none for an empty value.
  virtual std::optional<std::vector<std::string>> selectedNames(std::string_view value) const = 0;
  struct ImportedText {
    std::filesystem::path file;
    bool replaced = false;
  };
  // Installs theme text under the name; with `replacing` it may replace an
  // imported theme of that name. The installed file, or a sentence.
  virtual std::expected<ImportedText, std::string> importText(std::string_view text, std::string_view name,
                                                              bool replacing) = 0;
};

// What the owner does when the model's settings change.
class SettingsModel;

struct SettingsModelCallbacks {
  std::function<void(HostSetting, const std::string&)> onHostSettingChange;
  std::function<AccessibilityDisplayOptions()> accessibility;
  // The configuration is lent for the call and freed by the model after it.
  std::function<void(plinket_config_t)> onApply;
  // The application's side of an import, holding a copy of its settings.
  std::function<std::shared_ptr<ImportDraftApplication>()> makeImportApplication;
  std::shared_ptr<SettingsThemes> themes;
  // The settings other modules keep beside the model (launchers,
  // shortcuts, output restoration, folder, shell, notifications, agent
  // rules): read again on reload, returned to defaults on reset.
  std::function<void()> reloadApplicationSettings;
  // The model took in settings written into its store from outside.
  std::function<void(const SettingsModel&)> onOutsideEdits;
  std::function<void()> resetApplicationSettings;
  // Those settings as settings-file fields, in file order (kept output,
  // shell, folder, launchers, notifications, shortcuts).
  std::function<OrvaneFile::Fields()> exportApplicationSettings;
};

using SettingChanges = std::map<std::string, std::optional<std::string>, std::less<>>;

class SettingsModel : public HostSettingValues {
 public:
  static constexpr std::string_view storageKey = "terminalSettingOverrides";
  static constexpr std::string_view snapshotKey = "importedTerminalSettings";

  SettingsModel(platform::UserDefaults& defaults, SettingsModelCallbacks callbacks);
  SettingsModel(const SettingsModel&) = delete;
  SettingsModel& operator=(const SettingsModel&) = delete;

  // Observers hear of every coming change of a published property, also
  // when the new value equals the old one.
  uint64_t addObserver(std::function<void()> observer);
  void removeObserver(uint64_t token);
  // The system's display options or screens changed: views re-read.
  void displayOptionsChanged() { willChange(); }

  // Published state.
  const SettingValues& values() const { return values_; }
  const SettingValues& errors() const { return errors_; }
  const std::string& message() const { return message_; }
  // The status line; the panes' own operations replace it too.
  void setMessage(std::string message) {
    willChange();
    message_ = std::move(message);
  }

  // Stored state.
  const SettingValues& overrides() const { return overrides_; }
  const std::optional<std::string>& snapshot() const { return snapshot_; }
  void setSnapshot(std::optional<std::string> snapshot);
  const std::set<std::string, std::less<>>& snapshotKeys() const { return snapshotKeys_; }
  platform::UserDefaults& presentationDefaults() const { return defaults_; }

  void reload();
  // Settings written into the store from outside (the settings file edited
  // by hand) since the model read it replace the ones it holds, and host
  // settings that changed are handed to the owner; true when there were
  // any. Every change of engine settings takes them in first, so that it
  // never writes back values the file no longer holds.
  bool takeOutsideEdits();
  std::set<std::string, std::less<>> explicitKeys() const;
  bool isAutomatic(std::string_view key) const;
  std::string effectiveTheme() const;
  // The caller frees it.
  plinket_config_t configurationWithEffectiveTheme() const;
  std::optional<std::string> automaticSummary(std::string_view key) const;
  // The natural line height of the current font families.
  double fontLineHeight() const;
  // The label of the font's own regular weight: its weight-axis value or
  // the name of its regular named style; none when it offers neither.
  std::optional<std::string> ownWeight() const;

  // Engine settings: all or nothing.
  bool apply(const SettingChanges& changes, bool preservingDrafts);
  bool update(const SettingChanges& changes) { return apply(changes, false); }
  bool setValue(const std::string& value, const std::string& key);
  void setAutomatic(std::string_view key);

  // Typography read from the values the user set.
  Typography::WeightState weight() const;
  Typography::Ligatures ligatures() const;
  // Rewrites "font-feature" with ligatures off or following the font.
  bool setLigatures(bool off);
  Typography::LineHeight lineHeight() const;
  // The regular face's weight axis when it spans at least 100; else the
  // family's named weights, if it has them. Kept until the families change.
  std::optional<LoadedFontFace::Axis> weightAxis() const;
  std::optional<Typography::NamedWeights> namedWeights() const;
  std::vector<std::string> otherAxes() const { return Typography::otherAxes(values_); }
  // Each is one update of the settings.
  bool setLineHeight(double percent);
  bool setWeight(Typography::Weight weight);
  bool setWeight(std::string_view style);
  bool setWeight(double value);
  bool clearOtherAxes();

  // Host settings.
  void set(HostSetting setting, std::string_view value);
  void setAppIcon(std::string_view identifier) { set(HostSetting::appIcon, identifier); }
  void setInactiveDimming(int64_t v) { set(HostSetting::inactiveDimming, std::to_string(v)); }
  void setNewTerminalColumns(int64_t v) { set(HostSetting::newTerminalWidth, std::to_string(v)); }
  void setNewPreviewColumns(int64_t v) { set(HostSetting::newPreviewWidth, std::to_string(v)); }
  void setChromeWidth(int64_t v) { set(HostSetting::chromeWidth, std::to_string(v)); }
  void setChromeOpacity(int64_t v) { set(HostSetting::chromeOpacity, std::to_string(v)); }
  void setChromeTint(int64_t v) { set(HostSetting::chromeTint, std::to_string(v)); }
  void setChromeColor(std::string_view v) { set(HostSetting::chromeColor, v); }
  void setLinkFileAction(LinkFileAction a) { set(HostSetting::linkFileAction, linkFileActionRawValue(a)); }
  void setCycleWindowPanes(bool v) { set(HostSetting::cycleWindowPanes, v ? "true" : "false"); }

  ChromeStyle chromeStyle() const;
  void setChromeStyle(ChromeStyle style);

  // Engine and host settings back to their defaults.
  void resetToDefaults();

  // Imported themes.
  int64_t themeRevision() const { return themeRevision_; }
  std::vector<SettingsThemes::Entry> themeEntries() const;
  // Cached per theme revision.
  const std::vector<SettingsThemes::Entry>& listedThemeEntries();
  bool themeNameExists(std::string_view name) const;
  bool importTheme(const std::filesystem::path& file, const std::optional<std::string>& name);
  bool deleteImportedTheme(const SettingsThemes::Entry& entry);
  // The colours of the theme in force as a ".orvane" theme file.
  bool exportTheme(const std::filesystem::path& file);

  // Imports. The draft is built over the model's settings and checked
  // against the engine; `confirmProtected` is asked when it changes
  // protected settings.
  std::expected<ImportDraft, OrvaneFile::Failure> importDraft(const OrvaneFile::Fields& fields);
  bool importSettings(const std::filesystem::path& file,
                      const std::function<bool(const std::string& confirmation)>& confirmProtected);
  // Applies a confirmed import: its snapshot replaces every override.
  void apply(const ImportDraft& draft);

  // How an import of fields gets consent for protected settings: ask the
  // person, refuse them (the companion without the permission), or take
  // them (the companion with it).
  enum class ImportPolicy { user, cli, approved };
  using Confirmation = std::function<bool(const std::string& confirmation)>;
  // True when applied, or with `check` when the fields passed every check;
  // false when consent was not given. Sets no status line.
  std::expected<bool, OrvaneFile::Failure> importSettings(const OrvaneFile::Fields& fields,
                                                          ImportPolicy policy, bool check,
                                                          const Confirmation& confirmProtected = {});

  // Every exportable setting, in the order a settings file lists them.
  // `portable` writes the theme only when every theme it names is one
  // every installation has, and otherwise the colours in effect.
  OrvaneFile::Fields exportedFields(bool portable) const;
  // A portable ".orvane" file; the outcome goes to the status line.
  bool exportSettings(const std::filesystem::path& file);

  // The settings verbs of the command-line companion (callers include the
  // result records' headers). Themes cross by name: imported themes' file
  // paths become their names and back.
  OrvaneFile::Fields cliExportedFields() const;
  std::expected<SettingsImportResult, OrvaneFile::Failure> cliImport(std::string_view text, bool check,
                                                                     bool allowProtected);
  std::expected<ThemeImportResult, OrvaneFile::Failure> cliImportTheme(std::string_view text,
                                                                       std::string_view name, bool replacing,
                                                                       bool applying);
  // The included light-and-dark pairs, then every single theme.
  ThemeListResult themeList() const;
  // Every key the companion may name, with the defaults and theme choices.
  SettingsKeyList settingsKeys(bool changeAllowed) const;
  // A value in the form used to compare values across an import: JSON
  // re-encoded compactly with sorted keys, other text trimmed.
  static std::string normalized(std::string_view value);

 private:
  struct BaseDiagnostics {
    SettingValues overrides;
    std::optional<std::string> snapshot;
    bool dark = false;
    std::set<std::string> errors;
  };

  void willChange();
  std::vector<std::string> fontFamilies() const;
  struct FamilyWeights {
    std::vector<std::string> families;
    std::optional<Typography::WeightAxes> axes;
    std::optional<Typography::NamedWeights> named;
  };
  const FamilyWeights& familyWeights() const;
  // A style or axis value the configured family cannot show reads as custom.
  Typography::WeightState familyChecked(Typography::WeightState state, const TypographyValues& chosen) const;
  AccessibilityDisplayOptions accessibility() const;
  std::optional<std::string> tryChange(std::string_view key, const std::optional<std::string>& value,
                                       SettingValues& working);
  const std::set<std::string>& baseDiagnostics(bool dark);
  void commit(const SettingChanges& changes, bool preservingDrafts, SettingValues working,
              std::optional<std::string> workingSnapshot, plinket_config_t candidate, bool dark);
  void storeEngineSettings();
  struct CliLines {
    OrvaneFile::Fields imported;
    std::vector<std::string> ignored;
    std::vector<std::string> skipped;
  };
  using GroupedValues = std::map<std::string, std::vector<std::string>, std::less<>>;
  CliLines cliFields(const OrvaneFile::Fields& fields, bool allowProtected,
                     const GroupedValues& current) const;
  std::string resolvedTheme(std::string_view value) const;

  platform::UserDefaults& defaults_;
  SettingsModelCallbacks callbacks_;
  std::map<uint64_t, std::function<void()>> observers_;
  uint64_t nextObserver_ = 1;

  SettingValues values_;
  SettingValues errors_;
  std::string message_;

  SettingValues overrides_;
  std::optional<std::string> snapshot_;
  uint64_t storeIntakes_ = 0;  // the store's count of outside intakes when read
  std::set<std::string, std::less<>> snapshotKeys_;
  std::optional<BaseDiagnostics> baseDiagnostics_;
  SettingValues drafts_;
  int64_t themeRevision_ = 0;
  std::optional<std::pair<int64_t, std::vector<SettingsThemes::Entry>>> themeListing_;
  mutable std::optional<FamilyWeights> familyWeights_;
};

}  // namespace orvane
