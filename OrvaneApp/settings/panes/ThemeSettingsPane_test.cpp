/*
 * Drives ThemeSettingsPane through a fake model and scripted panels, so a choice can be checked as
 * the string written for "theme" and a dialog as the text it was given. The fixture owns the fake,
 * and the panel callbacks capture the fixture, so a pane must not outlive its test. Tests assign
 * model.theme to put a theme in force and then ask the same pane again, since its lists and
 * selection are derived on every use. The last test swaps the fake for a real settings model and
 * the pane that paneEntry makes.
 */
#include "OrvaneApp/settings/panes/ThemeSettingsPane.h"

#include <gtest/gtest.h>

#include "OrvaneApp/settings/model/ImportedThemes_test_util.h"
#include "OrvaneApp/settings/model/SettingSpec.h"
#include "OrvaneApp/settings/model/SettingsNavigation.h"
#include "OrvaneApp/settings/model/ThemeCatalog_test_util.h"

namespace orvane {
namespace {

using theme_test::ThemeFolders;
using ThemeMode = ThemeCatalog::Mode;

// A model that accepts every value unless told to refuse.
struct FakeModel : ThemeSettingsPane::Model {
  std::vector<ThemeCatalog::Entry> entries;
  // The value in force. Tests also assign it directly, which leaves no trace in `writes`.
  std::string theme;
  std::vector<std::string> writes;
  bool refuse = false;
  // Compared exactly, so a name differing in case or in outer spaces does not count as taken.
  std::vector<std::string> taken;
  std::vector<std::pair<std::filesystem::path, std::string>> imports;
  std::vector<ThemeCatalog::Entry> deletes;
  std::vector<std::filesystem::path> exports;

  std::vector<ThemeCatalog::Entry> listedThemeEntries() override { return entries; }
  std::string effectiveTheme() const override { return theme; }
  bool setValue(const std::string& value, const std::string& key) override {
    EXPECT_EQ(key, "theme");
    // Logged before the refusal, so a test can see what the pane tried to write while `theme`
    // stays unchanged.
    writes.push_back(value);
    if (refuse) return false;
    theme = value;
    return true;
  }
  bool themeNameExists(std::string_view name) const override {
    return std::find(taken.begin(), taken.end(), name) != taken.end();
  }
  // Leaves `entries` and `taken` alone: an import here adds no row and does not make its name
  // taken.
  bool importTheme(const std::filesystem::path& file, const std::string& name) override {
    imports.emplace_back(file, name);
    return true;
  }
  bool deleteImportedTheme(const ThemeCatalog::Entry& entry) override {
    deletes.push_back(entry);
    return true;
  }
  bool exportTheme(const std::filesystem::path& file) override {
    exports.push_back(file);
    return true;
  }
};

struct ThemeSettingsPaneTest : ::testing::Test {
  // Two light and dark pairs, listed as the concepts Paper and Ink, and Solo, which has no
  // partner: a theme value can name it, but it gets no row.
  ThemeFolders folders{{"Paper Light", "Paper Dark", "Ink Light", "Ink Dark", "Solo"}};
  FakeModel model;
  std::vector<std::pair<std::string, std::string>> asked;  // suggestion, informative
  // Replies to the naming alert, used from the front, one for each alert.
  std::vector<std::optional<std::string>> answers;
  std::optional<std::filesystem::path> chosenFile;
  std::string proposed;
  std::string deleteQuestion;
  bool confirm = true;

  // The callbacks are matched to the fields of Panels by position, so their order must follow the
  // struct. Both file panels call their completion before returning, so an import or export has
  // finished when the pane's method returns.
  ThemeSettingsPane::Panels panels() {
    return {
        [this](std::string_view, const ThemeSettingsPane::FileCompletion& done) { done(chosenFile); },
        [this](std::string_view suggestion, const std::string& informative) -> std::optional<std::string> {
          asked.emplace_back(suggestion, informative);
          // Running out of answers acts as Cancel, which also ends a run of repeated name alerts.
          if (answers.empty()) return std::nullopt;
          auto answer = answers.front();
          answers.erase(answers.begin());
          return answer;
        },
        [this](const std::string& message, std::string_view) {
          deleteQuestion = message;
          return confirm;
        },
        [this](const std::string& name, const ThemeSettingsPane::FileCompletion& done) {
          proposed = name;
          // Accepts the proposed name unchanged, so the path that reaches exportTheme shows what
          // the pane proposed.
          done(folders.root / name);
        },
    };
  }
  // Writes a real file as well as listing the entry, because the row's detail comes from its
  // description line. It may be called after the pane is made.
  void addImported(const std::string& name) {
    const auto file = folders.imported / (name + ".orvane");
    ThemeFolders::write(file, std::string(theme_test::kColors) + "# description: Mine\n");
    model.entries.push_back({file.string(), name, true});
  }
  // An imported row is identified by its full path, a concept row by its bare name. Must build the
  // path the same way as addImported.
  std::string importedID(const std::string& name) const {
    return (folders.imported / (name + ".orvane")).string();
  }
};

TEST_F(ThemeSettingsPaneTest, RowsFollowTheSearch) {
  ThemeSettingsPane pane(model, panels());
  EXPECT_EQ(pane.rowIDs(), (std::vector<std::string>{"Paper", "Ink"}));
  EXPECT_FALSE(pane.showsIncludedTitle());
  addImported("Night");
  // Not flagged as imported, so it adds no row and the count stays at three.
  model.entries.push_back({"", "Default", false});
  EXPECT_EQ(pane.rowIDs(), (std::vector<std::string>{importedID("Night"), "Paper", "Ink"}));
  EXPECT_TRUE(pane.showsIncludedTitle());
  EXPECT_EQ(pane.countText(), "3 themes");

  // A search of white space alone filters nothing.
  pane.query = " \n";
  EXPECT_EQ(pane.rowIDs().size(), 3u);
  // Matching ignores case and accepts part of a name.
  pane.query = "NIG";
  EXPECT_EQ(pane.rowIDs(), std::vector<std::string>{importedID("Night")});
  EXPECT_TRUE(pane.conceptMatches().empty());
  // Night's path ends in ".orvane", so a search that looked at paths and ignored case would list
  // it here.
  pane.query = "Orvane";  // never matched by the file path
  EXPECT_TRUE(pane.rowIDs().empty());
  EXPECT_EQ(pane.countText(), "0 themes");
  EXPECT_TRUE(pane.unlistedSelection());  // blank theme: still summarised
}

TEST_F(ThemeSettingsPaneTest, TheThemeInForceMarksRowsAndPatches) {
  ThemeSettingsPane pane(model, panels());
  model.theme = "light:Paper Light,dark:Paper Dark";
  EXPECT_EQ(pane.effectiveMode(), ThemeMode::system);
  auto rows = pane.conceptRows();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_TRUE(rows[0].selected);
  EXPECT_FALSE(rows[1].selected);
  // Following the system shows a light and a dark patch; a fixed mode shows one.
  EXPECT_EQ(rows[0].patches.size(), 2u);
  EXPECT_EQ(pane.unlistedSelection(), std::nullopt);
  EXPECT_EQ(pane.scrollTarget(), "Paper");

  model.theme = "Ink Dark";
  EXPECT_EQ(pane.effectiveMode(), ThemeMode::dark);
  rows = pane.conceptRows();
  // Paper is not the selected row here, so the number of patches follows the mode in force and not
  // the selection.
  EXPECT_EQ(rows[0].patches.size(), 1u);
  EXPECT_TRUE(rows[1].selected);
  // The name proposed is the concept's, without the "Dark" of the theme in force.
  EXPECT_EQ(pane.proposedExportName(), "Ink.orvane");

  addImported("Night");
  model.theme = importedID("Night");
  const auto imported = pane.importedRows();
  ASSERT_EQ(imported.size(), 1u);
  EXPECT_TRUE(imported[0].row.selected);
  EXPECT_EQ(imported[0].row.detail, "Mine");
  EXPECT_EQ(imported[0].deleteLabel, "Delete Night");
  EXPECT_EQ(pane.proposedExportName(), "Night.orvane");
}

TEST_F(ThemeSettingsPaneTest, SummariesOfThemesThatAreNotRows) {
  ThemeSettingsPane pane(model, panels());
  addImported("Night");
  struct Case {
    std::string theme;
    std::optional<ThemeSettingsPane::Summary> summary;
  };
  // Three ways to have no row: two installed themes that are not one concept's pair, a name that
  // is not installed, and a blank value. Only the second is a warning. In the first, the imported
  // half is given by path but shown as "Night".
  const Case cases[] = {
      {"light:Solo,dark:" + importedID("Night"),
       ThemeSettingsPane::Summary{false, "Following the system: Solo in light, Night in dark.", {}}},
      {"Gone Theme",
       ThemeSettingsPane::Summary{true, "Gone Theme is not installed",
                                  "Default colors are in use. Choose a theme below, or import this one."}},
      {"  ",
       ThemeSettingsPane::Summary{
           false, "No theme: default colors, with any colors set in a settings file.", {}}},
  };
  for (const auto& c : cases) {
    model.theme = c.theme;
    EXPECT_EQ(pane.unlistedSelection(), c.summary) << c.theme;
    EXPECT_EQ(pane.selectionID(), "");
    EXPECT_EQ(pane.proposedExportName(), "Theme.orvane");
  }
}

TEST_F(ThemeSettingsPaneTest, ChoosingRowsAndModes) {
  ThemeSettingsPane pane(model, panels());
  addImported("Night");
  model.theme = importedID("Night");
  // A mode picked while no concept is in force waits for the next concept.
  pane.pickMode(ThemeMode::light);
  EXPECT_TRUE(model.writes.empty());
  pane.choose("Paper");
  // The waiting light mode decides which half of Paper is written.
  EXPECT_EQ(model.theme, "Paper Light");
  EXPECT_EQ(pane.searchFocusRequest, 1);
  // From here the mode comes along with the concept: "Paper Light" leads to "Ink Light".
  pane.choose("Ink");
  EXPECT_EQ(model.theme, "Ink Light");
  // With a concept in force, a new mode is written at once and Ink stays selected.
  pane.pickMode(ThemeMode::system);
  EXPECT_EQ(model.theme, "light:Ink Light,dark:Ink Dark");
  pane.choose(importedID("Night"));
  EXPECT_EQ(model.theme, importedID("Night"));
  // Three successful choices make three requests; the two pickMode calls add none.
  EXPECT_EQ(pane.searchFocusRequest, 3);

  model.refuse = true;
  pane.choose("Paper");
  // The refused value is the system pair, so the mode last picked for Ink survived the stay on
  // Night, which has no mode. The refusal leaves the focus count at 3.
  EXPECT_EQ(model.writes.back(), "light:Paper Light,dark:Paper Dark");
  EXPECT_EQ(pane.searchFocusRequest, 3);
}

TEST_F(ThemeSettingsPaneTest, ArrowKeysStepThroughTheListedRows) {
  ThemeSettingsPane pane(model, panels());
  addImported("Night");
  // Not a row, so stepping has no starting point: a step down takes the first row, Night, and a
  // step up takes the last, Ink.
  model.theme = "Gone";
  pane.moveTheme(1);
  EXPECT_EQ(model.theme, importedID("Night"));
  model.theme = "Gone";
  pane.move(ThemeSettingsPane::Direction::up);
  EXPECT_EQ(model.theme, "light:Ink Light,dark:Ink Dark");
  pane.move(ThemeSettingsPane::Direction::right);  // the last row written again
  EXPECT_EQ(model.writes, (std::vector<std::string>{importedID("Night"), "light:Ink Light,dark:Ink Dark",
                                                    "light:Ink Light,dark:Ink Dark"}));
  // Left steps back just as up does, from Ink to Paper.
  pane.move(ThemeSettingsPane::Direction::left);
  EXPECT_EQ(model.theme, "light:Paper Light,dark:Paper Dark");
  // Stepping writes the theme but, unlike choose, does not ask for the search focus.
  EXPECT_EQ(pane.searchFocusRequest, 0);
}

TEST_F(ThemeSettingsPaneTest, ImportAsksForAFreeValidName) {
  ThemeSettingsPane pane(model, panels());
  model.taken = {"Night", "Night Copy"};
  chosenFile = folders.root / "Night.orvane";
  // Answers are trimmed before they are checked. " Night Copy " becomes a taken name and brings a
  // second alert; "Evening\n" becomes a free one and is imported.
  answers = {std::string(" Night Copy "), std::string("Evening\n")};
  pane.importTheme();
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_EQ(asked[0], (std::pair<std::string, std::string>{
                          "Night Copy", "A theme named Night already exists. Choose a different name."}));
  // The second alert suggests "Night Copy" again, without adding another " Copy".
  EXPECT_EQ(asked[1].first, "Night Copy");
  EXPECT_EQ(asked[1].second, "A theme named Night Copy already exists. Choose a different name.");
  ASSERT_EQ(model.imports.size(), 1u);
  EXPECT_EQ(model.imports[0].second, "Evening");

  asked.clear();
  // This name is rejected for its form, not for being taken, so the alert gives another reason.
  // The answers are used up by now, which cancels it.
  chosenFile = folders.root / "a:b";
  pane.importTheme();  // no answer: nothing imported
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0], (std::pair<std::string, std::string>{
                          "a:b Copy", "Enter a valid theme name. Choose a different name."}));
  EXPECT_EQ(model.imports.size(), 1u);

  // No file stands for a cancelled open panel.
  chosenFile.reset();
  pane.importTheme();
  EXPECT_EQ(model.imports.size(), 1u);
}

TEST_F(ThemeSettingsPaneTest, DeleteAsksAndExportProposesAName) {
  ThemeSettingsPane pane(model, panels());
  addImported("Night");
  const auto entry = model.entries[0];
  confirm = false;
  pane.deleteTheme(entry);
  EXPECT_EQ(deleteQuestion, "Delete Night?");
  EXPECT_TRUE(model.deletes.empty());
  confirm = true;
  pane.deleteTheme(entry);
  EXPECT_EQ(model.deletes, std::vector<ThemeCatalog::Entry>{entry});

  // A blank theme has no name to propose, so the export falls back to "Theme".
  model.theme = "";
  pane.exportTheme();
  EXPECT_EQ(proposed, "Theme.orvane");
  EXPECT_EQ(model.exports, std::vector<std::filesystem::path>{folders.root / "Theme.orvane"});
}

TEST(ThemeSettingsPaneModelTest, TheModelExportsTheColoursInForce) {
  theme_test::ThemedModel themed;
  // These names refer to the members of `themed`; `model` is the real settings model here.
  auto& [folders, defaults, model] = themed;
  ASSERT_TRUE(themed.importNight()) << model.message();

  EXPECT_TRUE(model.exportTheme(folders.root / "Out.orvane"));
  EXPECT_EQ(model.message(), "Exported Out.orvane.");
  EXPECT_NE(ThemeFolders::read(folders.root / "Out.orvane").find("background = #202020\n"),
            std::string::npos);
  // Another extension is refused, and the reason is left in message().
  EXPECT_FALSE(model.exportTheme(folders.root / "Out.txt"));
  EXPECT_EQ(model.message(), "Use the .orvane extension.");

  // The pane the settings window makes lists the import over the real model.
  SettingsNavigation navigation(SettingsDestination::themes);
  // Empty panels are enough because the pane is only read here; calling an empty std::function
  // throws.
  auto entry = ThemeSettingsPane::paneEntry({});
  auto made = entry.make({model, navigation, DesktopFacilities{}});
  auto* pane = dynamic_cast<SettingsPaneOf<ThemeSettingsPane>*>(made.get());
  ASSERT_TRUE(pane);
  EXPECT_EQ(entry.id, "themes");
  // The import is also the theme in force, not merely a listed row.
  EXPECT_EQ(pane->pane.selectionID(), (folders.imported / "Night.orvane").string());
  EXPECT_EQ(pane->pane.rowIDs(), std::vector<std::string>{(folders.imported / "Night.orvane").string()});
}

}  // namespace
}  // namespace orvane
