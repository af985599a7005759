/*
 * Runs the theme page: filters themes by the search text, turns them into rows and writes the
 * chosen one under the "theme" key. The selection is not stored here but worked out from the
 * model's effective theme on each call, so rows, mode and scroll target follow changes made
 * elsewhere. Clicks arrive through choose() and arrow keys through moveTheme(), and both end in
 * select(). Import, delete and export first ask through the panels, and do nothing when the panel
 * they need is not set.
 */
#include "OrvaneApp/settings/panes/ThemeSettingsPane.h"

#include <algorithm>

#include "OrvaneApp/base/QueryCodec.h"
#include "OrvaneApp/settings/model/ImportedThemes.h"
#include "OrvaneApp/settings/model/OrvaneFile.h"
#include "OrvaneApp/settings/model/SettingsModel.h"

namespace orvane {
namespace {

using Kind = ThemeCatalog::Selection::Kind;

bool contains(const std::vector<std::string>& names, std::string_view name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

// The catalog matches plain names, so these are collected first and the items picked by name
// afterwards. Items keep their own order, and two with the same name are kept or dropped together.
template <class T, class Name>
std::vector<T> keepMatching(const std::vector<T>& items, std::string_view query, Name name) {
  std::vector<std::string> names;
  for (const auto& item : items) names.push_back(name(item));
  const auto matches = ThemeCatalog::matching(names, query);
  std::vector<T> kept;
  for (const auto& item : items)
    if (contains(matches, name(item))) kept.push_back(item);
  return kept;
}

// Adapts the settings model to the interface the pane works with. It holds just a reference, so
// the settings model must outlive the pane.
class SettingsModelThemes final : public ThemeSettingsPane::Model {
 public:
  explicit SettingsModelThemes(SettingsModel& model) : model_(model) {}
  std::vector<ThemeCatalog::Entry> listedThemeEntries() override {
    return ImportedThemes::catalogEntries(model_.listedThemeEntries());
  }
  std::string effectiveTheme() const override { return model_.effectiveTheme(); }
  bool setValue(const std::string& value, const std::string& key) override {
    return model_.setValue(value, key);
  }
  bool themeNameExists(std::string_view name) const override { return model_.themeNameExists(name); }
  bool importTheme(const std::filesystem::path& file, const std::string& name) override {
    return model_.importTheme(file, name);
  }
  bool deleteImportedTheme(const ThemeCatalog::Entry& entry) override {
    return model_.deleteImportedTheme({entry.id, entry.name, entry.isImported});
  }
  bool exportTheme(const std::filesystem::path& file) override { return model_.exportTheme(file); }

 private:
  SettingsModel& model_;
};

}  // namespace

// Members are initialised in declaration order, so owned_ must be declared before model_, which is
// bound to the object it holds.
ThemeSettingsPane::ThemeSettingsPane(SettingsModel& model, Panels panels)
    : owned_(std::make_unique<SettingsModelThemes>(model)), model_(*owned_), panels_(std::move(panels)) {}

ThemeSettingsPane::ThemeSettingsPane(Model& model, Panels panels)
    : model_(model), panels_(std::move(panels)) {}

ThemeSettingsPane::~ThemeSettingsPane() = default;

std::vector<ThemeCatalog::Entry> ThemeSettingsPane::imported() const {
  std::vector<ThemeCatalog::Entry> out;
  for (const auto& entry : model_.listedThemeEntries())
    if (entry.isImported) out.push_back(entry);
  return out;
}

std::vector<ThemeCatalog::Entry> ThemeSettingsPane::importedMatches() const {
  return keepMatching(imported(), query, [](const ThemeCatalog::Entry& e) { return e.name; });
}

std::vector<ThemeCatalog::Concept> ThemeSettingsPane::conceptMatches() const {
  return keepMatching(ThemeCatalog::concepts(), query, [](const ThemeCatalog::Concept& c) { return c.name; });
}

// Imported themes go by entry id and concepts by name, imported ones first. selectionID() answers
// in the same terms, which is what lets scrollTarget() and moveTheme() find the selection in this
// list.
std::vector<std::string> ThemeSettingsPane::rowIDs() const {
  std::vector<std::string> ids;
  for (const auto& entry : importedMatches()) ids.push_back(entry.id);
  for (const auto& theme : conceptMatches()) ids.push_back(theme.name);
  return ids;
}

ThemeCatalog::Selection ThemeSettingsPane::selection() const {
  return ThemeCatalog::selection(model_.effectiveTheme(), ThemeCatalog::concepts(), imported(),
                                 ThemeCatalog::names());
}

ThemeCatalog::Mode ThemeSettingsPane::effectiveMode() const {
  const auto current = selection();
  // A selected concept brings its own mode. For any other selection the mode last picked waits in
  // pendingMode until a concept is chosen.
  return current.kind == Kind::themeConcept ? current.mode : pendingMode;
}

std::string ThemeSettingsPane::selectionID() const {
  const auto current = selection();
  // A pair, a missing theme or no theme gives an empty id, which matches no concept or entry that
  // has a name or id.
  return current.kind == Kind::themeConcept || current.kind == Kind::imported ? current.text : std::string();
}

std::string ThemeSettingsPane::countText() const { return std::to_string(rowIDs().size()) + " themes"; }

std::string ThemeSettingsPane::themeName(std::string_view id) const {
  // Half of a pair can be an imported theme, whose id is swapped for its name; other text is shown
  // as it stands.
  for (const auto& entry : imported())
    if (entry.id == id) return entry.name;
  return std::string(id);
}

std::optional<ThemeSettingsPane::Summary> ThemeSettingsPane::unlistedSelection() const {
  const auto current = selection();
  switch (current.kind) {
    case Kind::themeConcept:
    case Kind::imported:
      return std::nullopt;
    case Kind::pair:
      return Summary{false,
                     "Following the system: " + themeName(current.light) + " in light, " +
                         themeName(current.dark) + " in dark.",
                     {}};
    case Kind::missing:
      return Summary{true, current.text + " is not installed",
                     "Default colors are in use. Choose a theme below, or import this one."};
    case Kind::none:
      return Summary{false, "No theme: default colors, with any colors set in a settings file.", {}};
  }
  return std::nullopt;
}

ThemeRow ThemeSettingsPane::conceptRow(const ThemeCatalog::Concept& theme) {
  ThemeRow row;
  row.title = theme.name;
  const auto light = ThemeCatalog::swatchNamed(theme.light());
  // The description comes from the light variant in every mode, so the text stays the same when
  // the mode changes.
  if (light) row.detail = light->description;
  switch (effectiveMode()) {
    case Mode::system:
      // Following the system shows both variants, each on half of the strip.
      row.patches = {light, ThemeCatalog::swatchNamed(theme.dark())};
      break;
    case Mode::light:
      row.patches = {light};
      break;
    case Mode::dark:
      row.patches = {ThemeCatalog::swatchNamed(theme.dark())};
      break;
  }
  row.selected = selectionID() == theme.name;
  // The name is copied because the row can outlive the theme it was built from; the bare this
  // means that the row must not be clicked once the pane is gone.
  row.action = [this, name = theme.name] { choose(name); };
  return row;
}

ThemeSettingsPane::ImportedRow ThemeSettingsPane::importedRow(const ThemeCatalog::Entry& entry) {
  ImportedRow out{{}, entry, "Delete " + entry.name};
  const auto swatch = ThemeCatalog::swatchContentsOf(entry.id);
  out.row.title = entry.name;
  out.row.detail = swatch && swatch->description ? *swatch->description : std::string(importedDetail);
  out.row.patches = {swatch};
  out.row.selected = selectionID() == entry.id;
  out.row.action = [this, id = entry.id] { choose(id); };
  return out;
}

std::vector<ThemeSettingsPane::ImportedRow> ThemeSettingsPane::importedRows() {
  std::vector<ImportedRow> rows;
  for (const auto& entry : importedMatches()) rows.push_back(importedRow(entry));
  return rows;
}

std::vector<ThemeRow> ThemeSettingsPane::conceptRows() {
  std::vector<ThemeRow> rows;
  for (const auto& theme : conceptMatches()) rows.push_back(conceptRow(theme));
  return rows;
}

std::optional<std::string> ThemeSettingsPane::scrollTarget() const {
  const std::string id = selectionID();
  // A selection hidden by the search has no row to scroll to.
  if (!contains(rowIDs(), id)) return std::nullopt;
  return id;
}

// Takes an id from rowIDs(). A concept name becomes the stored value for the current mode, while
// anything else is written unchanged. Concepts are tried first, so an imported id equal to a
// concept's name would select the concept.
bool ThemeSettingsPane::select(const std::string& row) {
  for (const auto& theme : ThemeCatalog::concepts())
    if (theme.name == row) return model_.setValue(ThemeCatalog::value(theme, effectiveMode()), "theme");
  return model_.setValue(row, "theme");
}

void ThemeSettingsPane::choose(const std::string& row) {
  // The request is raised just when the write succeeds, and returns the keyboard to the search
  // field after a click. Arrow keys bypass this by calling select() directly.
  if (select(row)) ++searchFocusRequest;
}

void ThemeSettingsPane::moveTheme(int step) {
  if (auto next = ThemeCatalog::adjacent(rowIDs(), selectionID(), step)) select(*next);
}

void ThemeSettingsPane::move(Direction direction) {
  // Rows form a single sequence, so left steps back like up, and right steps on like down.
  moveTheme(direction == Direction::up || direction == Direction::left ? -1 : 1);
}

void ThemeSettingsPane::pickMode(Mode mode) {
  // Kept before the selection is checked: a mode picked while an imported theme is active writes
  // nothing now but applies to the next concept chosen.
  pendingMode = mode;
  const auto current = selection();
  if (current.kind != Kind::themeConcept) return;
  for (const auto& theme : ThemeCatalog::concepts())
    if (theme.name == current.text) {
      model_.setValue(ThemeCatalog::value(theme, mode), "theme");
      return;
    }
}

void ThemeSettingsPane::importTheme() {
  if (!panels_.chooseThemeFile) return;
  // The callback uses this, so the pane must still exist when the panel answers.
  panels_.chooseThemeFile(openMessage, [this](const std::optional<std::filesystem::path>& file) {
    if (file) importFile(*file);
  });
}

// Asks until a name is both free and valid, or the user gives up. If "Paper" is taken, the first
// suggestion is "Paper Copy"; if the user then enters "Ink" and that is taken too, "Ink" itself is
// offered for editing, since just the file's own name gets the suffix.
void ThemeSettingsPane::importFile(const std::filesystem::path& file) {
  const std::string own = OrvaneFile::name(file);
  std::string candidate = own;
  for (;;) {
    const bool taken = model_.themeNameExists(candidate);
    if (!taken && ThemeCatalog::validName(candidate)) {
      model_.importTheme(file, candidate);
      return;
    }
    const std::string suggestion = candidate == own ? own + " Copy" : candidate;
    // A name that is both taken and invalid is reported as taken.
    const std::string reason =
        taken ? "A theme named " + candidate + " already exists." : std::string("Enter a valid theme name.");
    if (!panels_.askName) return;
    auto answer = panels_.askName(suggestion, reason + " Choose a different name.");
    if (!answer) return;
    candidate = QueryText::trimmed(*answer);
  }
}

void ThemeSettingsPane::deleteTheme(const ThemeCatalog::Entry& entry) {
  // A missing panel counts as a refusal, so nothing is deleted unconfirmed.
  if (!panels_.confirmDelete || !panels_.confirmDelete("Delete " + entry.name + "?", deleteInformative))
    return;
  model_.deleteImportedTheme(entry);
}

std::string ThemeSettingsPane::proposedExportName() const {
  const auto current = selection();
  // Stays in use for a pair, a missing theme or no theme, giving "Theme.orvane".
  std::string base = "Theme";
  if (current.kind == Kind::themeConcept) base = current.text;
  if (current.kind == Kind::imported) {
    for (const auto& entry : imported())
      if (entry.id == current.text) base = entry.name;
  }
  // A slash would be read as a folder separator, so "Day/Night" is proposed as "Day-Night.orvane".
  std::replace(base.begin(), base.end(), '/', '-');
  return base + ".orvane";
}

void ThemeSettingsPane::exportTheme() {
  if (!panels_.chooseExportFile) return;
  panels_.chooseExportFile(proposedExportName(), [this](const std::optional<std::filesystem::path>& file) {
    if (file) model_.exportTheme(*file);
  });
}

SettingsPaneEntry ThemeSettingsPane::paneEntry(Panels panels) {
  return {
      std::string(target), "Themes", "paintpalette",
      [panels = std::move(panels)](const SettingsPaneContext& c) -> std::unique_ptr<SettingsPaneInstance> {
        // The panels are passed on without being moved, so the factory can build another pane
        // later.
        return std::make_unique<SettingsPaneOf<ThemeSettingsPane>>(c.model, panels);
      }};
}

}  // namespace orvane
