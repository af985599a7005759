// The "Themes" page's logic: the list of imported themes and included
// concepts (filtered by the search text), the selection read from the
// theme in force, the appearance mode for concepts, keyboard stepping, and
// the import, delete and export flows. It stores nothing of its own beyond
// the search text, the focus request and the pending mode: every choice is
// the "theme" value written through the settings model. The open and save
// panels and the alerts are the toolkit's, reached through `Panels`.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "OrvaneApp/settings/model/ThemeCatalog.h"
#include "OrvaneApp/settings/panes/SettingsPaneEntry.h"
#include "OrvaneApp/settings/panes/ThemeRow.h"

namespace orvane {

class SettingsModel;

class ThemeSettingsPane {
 public:
  using Mode = ThemeCatalog::Mode;
  using FileCompletion = std::function<void(const std::optional<std::filesystem::path>&)>;

  struct Panels {
    // An open panel for one file of any type, shown with a completion.
    std::function<void(std::string_view message, FileCompletion)> chooseThemeFile;
    // The naming alert; the entered text, or none when cancelled.
    std::function<std::optional<std::string>(std::string_view suggestion, const std::string& informative)>
        askName;
    // The delete alert; true for "Delete".
    std::function<bool(const std::string& message, std::string_view informative)> confirmDelete;
    // A save panel for ".orvane" files, shown with a completion.
    std::function<void(const std::string& proposedName, FileCompletion)> chooseExportFile;
  };

  static constexpr std::string_view heading = "Available themes";
  static constexpr std::string_view appearanceLabel = "Theme appearance";
  static constexpr std::string_view appearanceNote = "Each theme has a light and a dark version.";
  static constexpr std::string_view searchLabel = "Search themes";
  static constexpr std::string_view importTitle = "Import Theme…";
  static constexpr std::string_view exportTitle = "Export Theme…";
  static constexpr std::string_view noMatches = "No matching themes";
  static constexpr std::string_view importedTitle = "Imported";
  static constexpr std::string_view includedTitle = "Included";
  static constexpr std::string_view importedDetail = "Imported theme";
  static constexpr std::string_view deleteHelp = "Delete imported theme";
  static constexpr std::string_view deleteSymbol = "trash";
  static constexpr std::string_view openMessage = "Choose a .orvane theme or a Plinket theme file.";
  static constexpr std::string_view nameAlertTitle = "Name Imported Theme";
  static constexpr std::string_view nameAlertImport = "Import";
  static constexpr std::string_view nameAlertCancel = "Cancel";
  static constexpr double nameFieldWidth = 300;
  static constexpr double nameFieldHeight = 24;
  static constexpr double deleteButtonSize = 28;
  static constexpr double listSpacing = 10;
  static constexpr double listPadding = 14;
  static constexpr std::string_view deleteInformative = "This removes the imported theme from Orvane.";
  static constexpr std::string_view deleteButton = "Delete";
  static constexpr std::string_view cancelButton = "Cancel";

  // Targets of the settings search.
  static constexpr std::string_view target = "themes";
  static constexpr std::string_view appearanceTarget = "theme-appearance";
  static constexpr std::string_view searchTarget = "theme-search";
  static constexpr std::string_view importTarget = "theme-import";
  static constexpr std::string_view exportTarget = "theme-export";

  // What the list shows above its rows for a theme in force that is not a
  // row: one caption line, or the "not installed" box.
  struct Summary {
    bool warning = false;
    std::string text;
    std::string detail;  // the box's second line
    friend bool operator==(const Summary&, const Summary&) = default;
  };

  struct ImportedRow {
    ThemeRow row;
    ThemeCatalog::Entry entry;
    std::string deleteLabel;
  };

  // What the pane uses of the settings model; tests put a fake in its place.
  class Model {
   public:
    virtual ~Model() = default;
    virtual std::vector<ThemeCatalog::Entry> listedThemeEntries() = 0;
    virtual std::string effectiveTheme() const = 0;
    virtual bool setValue(const std::string& value, const std::string& key) = 0;
    virtual bool themeNameExists(std::string_view name) const = 0;
    virtual bool importTheme(const std::filesystem::path& file, const std::string& name) = 0;
    virtual bool deleteImportedTheme(const ThemeCatalog::Entry& entry) = 0;
    virtual bool exportTheme(const std::filesystem::path& file) = 0;
  };

  ThemeSettingsPane(SettingsModel& model, Panels panels);
  ThemeSettingsPane(Model& model, Panels panels);
  ~ThemeSettingsPane();
  ThemeSettingsPane(const ThemeSettingsPane&) = delete;
  ThemeSettingsPane& operator=(const ThemeSettingsPane&) = delete;

  // View state.
  std::string query;
  int64_t searchFocusRequest = 0;
  Mode pendingMode = Mode::system;

  // Derived on every use.
  std::vector<ThemeCatalog::Entry> imported() const;
  std::vector<ThemeCatalog::Entry> importedMatches() const;
  std::vector<ThemeCatalog::Concept> conceptMatches() const;
  std::vector<std::string> rowIDs() const;
  ThemeCatalog::Selection selection() const;
  Mode effectiveMode() const;
  std::string selectionID() const;
  std::string countText() const;
  std::optional<Summary> unlistedSelection() const;
  bool showsIncludedTitle() const { return !importedMatches().empty(); }
  std::string themeName(std::string_view id) const;

  std::vector<ImportedRow> importedRows();
  std::vector<ThemeRow> conceptRows();
  // The row to centre when the model's values are delivered, if listed.
  std::optional<std::string> scrollTarget() const;

  // Actions.
  bool select(const std::string& row);
  // A row's click: on success the search field takes the focus again.
  void choose(const std::string& row);
  void moveTheme(int step);
  enum class Direction { up, down, left, right };
  void move(Direction direction);
  void pickMode(Mode mode);
  void importTheme();
  void deleteTheme(const ThemeCatalog::Entry& entry);
  void exportTheme();
  std::string proposedExportName() const;

  // The "themes" pane of the settings window's pages.
  static SettingsPaneEntry paneEntry(Panels panels);

 private:
  void importFile(const std::filesystem::path& file);
  ThemeRow conceptRow(const ThemeCatalog::Concept& theme);
  ImportedRow importedRow(const ThemeCatalog::Entry& entry);

  std::unique_ptr<Model> owned_;
  Model& model_;
  Panels panels_;
};

}  // namespace orvane
