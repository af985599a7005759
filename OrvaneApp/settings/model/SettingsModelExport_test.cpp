#include <gtest/gtest.h>

#include <algorithm>

#include "OrvaneApp/settings/model/ImportedThemes.h"
#include "OrvaneApp/settings/model/SettingsImportResult.h"
#include "OrvaneApp/settings/model/SettingsKey.h"
#include "OrvaneApp/settings/model/SettingsModel.h"
#include "OrvaneApp/settings/model/SettingsModel_test_util.h"
#include "OrvaneApp/settings/model/SettingsPanesModel.h"
#include "OrvaneApp/settings/model/ThemeCatalog_test_util.h"
#include "OrvaneApp/settings/model/ThemeImportResult.h"
#include "OrvaneApp/settings/model/ThemeListResult.h"

namespace orvane {
namespace settings_export_test {

using Fields = OrvaneFile::Fields;

// The application's side of an import: a startup shell path (a protected
// setting) and the themes of the catalogue.
struct ShellApplication : ImportDraftApplication {
  // Points at the fixture's string and does not own it, so the fixture must outlive this object.
  std::string* shell;
  std::filesystem::path themes;
  // Holds the shell path read from the fields until commit; empty means that no field named one.
  std::optional<std::string> pending;
  ShellApplication(std::string* s, std::filesystem::path t) : shell(s), themes(std::move(t)) {}
  // Has three outcomes: nullopt says that the key does not belong to the application, an error
  // refuses the value, and an empty success accepts it.
  std::optional<std::expected<void, OrvaneFile::Failure>> readField(std::string_view key,
                                                                    std::string_view value) override {
    if (key != "shell.path") return std::nullopt;
    auto decoded = OrvaneFile::decode(value);
    // The value must decode to a string, so the tests write the path inside quotes.
    if (!decoded || !decoded->is_string()) return std::unexpected(ImportDraft::invalidSetting(key));
    pending = decoded->get<std::string>();
    return std::expected<void, OrvaneFile::Failure>{};
  }
  std::expected<void, OrvaneFile::Failure> finish(const std::set<std::string, std::less<>>&) override {
    return {};
  }
  std::vector<ImportDraftChange> leadingChanges() const override {
    // A path equal to the current one is no change and so needs no confirmation. This is what lets
    // an exported file be imported again without a question.
    if (!pending || *pending == *shell) return {};
    return {{{"shell.path"}, "Use the shell " + *pending + "."}};
  }
  std::vector<ImportDraftChange> trailingChanges() const override { return {}; }
  // Takes the themes folder into account, so imported themes are accepted as well as the bundled
  // ones.
  bool isKnownTheme(std::string_view value) const override { return ThemeCatalog::isKnown(value, themes); }
  // The only place here that writes the shell. A shell that is still the old one therefore shows
  // that the import was not applied.
  void commit(const std::set<std::string, std::less<>>&) override {
    if (pending) *shell = *pending;
  }
};

// The model is declared last and so destroyed first, while the folders, defaults and shell that
// its callbacks use still exist.
struct SettingsExportTest : ::testing::Test {
  theme_test::ThemeFolders folders{{"System Light", "System Dark", "Paper Light", "Paper Dark", "Ink"}};
  TestDefaults defaults;
  std::string shell = "/bin/sh";
  std::unique_ptr<SettingsModel> model;

  SettingsExportTest() {
    SettingsModelCallbacks callbacks;
    callbacks.themes = std::make_shared<ImportedThemes>(folders.imported);
    // Each call makes a new application object, so a pending path from one import cannot leak into
    // the next.
    callbacks.makeImportApplication = [this] {
      return std::make_shared<ShellApplication>(&shell, folders.imported);
    };
    // Reads the shell at the time of the export, so a path committed by an import shows up in the
    // next one.
    callbacks.exportApplicationSettings = [this] { return Fields{{"shell.path", OrvaneFile::json(shell)}}; };
    model = std::make_unique<SettingsModel>(*defaults, std::move(callbacks));
  }

  // Colours can only be set by an import.
  bool set(const Fields& fields) {
    // Approved needs no confirmation callback. An error and a plain false both make the helper
    // return false.
    auto done = model->importSettings(fields, SettingsModel::ImportPolicy::approved, false);
    return done && *done;
  }

  // An imported theme called Night; its file path.
  std::string importNight(std::string_view name = "Night") {
    // The file name supplies the theme name, and the content sets just a background and a
    // foreground.
    auto source = folders.root / (std::string(name) + ".orvane");
    theme_test::ThemeFolders::write(source, "background = #202020\nforeground = #e0e0e0\n");
    // EXPECT is used because ASSERT cannot stand in a function that returns a value. The import
    // also selects the theme, which is why its path can be read from the values.
    EXPECT_TRUE(model->importTheme(source, std::nullopt));
    return model->values().at("theme");
  }

  static std::vector<std::string> valuesOf(const Fields& fields, std::string_view key) {
    std::vector<std::string> out;
    for (const auto& f : fields)
      if (f.key == key) out.push_back(f.value);
    return out;
  }
  static bool has(const Fields& fields, std::string_view key, std::string_view value) {
    return std::find(fields.begin(), fields.end(), OrvaneFile::Field{std::string(key), std::string(value)}) !=
           fields.end();
  }
  static bool hasKey(const Fields& fields, std::string_view key) { return !valuesOf(fields, key).empty(); }
};

constexpr std::array<std::string_view, 7> kColors = {
    "background", "cursor-color",         "cursor-text",         "foreground",
    "palette",    "selection-background", "selection-foreground"};

TEST_F(SettingsExportTest, AutomaticThemeKeepsOnlyExplicitColoursAndTypographyGroups) {
  // One explicit colour is enough to show both sides: it is exported, while background, which
  // comes from the theme, is not.
  ASSERT_TRUE(set({{"cursor-color", "#102030"}}));
  auto fields = model->exportedFields(true);
  // The theme is the first key written, so its automatic line opens the fields.
  EXPECT_EQ(fields.front(), (OrvaneFile::Field{"automatic", "theme"}));
  EXPECT_EQ(valuesOf(fields, "cursor-color"), std::vector<std::string>{"#102030"});
  EXPECT_FALSE(hasKey(fields, "background"));
  EXPECT_FALSE(hasKey(fields, "theme"));
  // Weight and ligatures follow the font: groups, no weight or style keys.
  EXPECT_TRUE(has(fields, "automatic", "typography.weight"));
  EXPECT_TRUE(has(fields, "automatic", "typography.ligatures"));
  for (auto key : {"font-thicken", "font-thicken-strength", "font-style", "font-style-bold"})
    EXPECT_FALSE(hasKey(fields, key)) << key;
  // Host settings and then the application's, in that order, at the end.
  EXPECT_TRUE(has(fields, "layout.chrome-tint", "20"));
  // The shell is exported as JSON, so the quotes are part of the expected value.
  EXPECT_EQ(fields.back(), (OrvaneFile::Field{"shell.path", "\"/bin/sh\""}));
}

TEST_F(SettingsExportTest, ListValuesGiveOneFieldPerLine) {
  ASSERT_TRUE(set({{"palette", "0=#000000"}, {"palette", "1=#aa0000"}}));
  auto palette = valuesOf(model->exportedFields(true), "palette");
  // The palette may have more lines than the two set here; only the content and order of the first
  // two are fixed.
  ASSERT_GE(palette.size(), 2u);
  EXPECT_EQ(palette[0], "0=#000000");
  EXPECT_EQ(palette[1], "1=#aa0000");
}

TEST_F(SettingsExportTest, PortableExportWritesColoursInPlaceOfAnImportedTheme) {
  auto night = importNight();
  // One imported side is enough to make the whole pair unfit for a portable export.
  ASSERT_TRUE(model->setValue("light:" + night + ",dark:Paper Dark", "theme"));
  auto portable = model->exportedFields(true);
  EXPECT_TRUE(has(portable, "theme", ""));
  // Only the two colours that the theme file sets are required.
  for (auto key : kColors) {
    if (key == "background" || key == "foreground") {
      EXPECT_TRUE(hasKey(portable, key)) << key;
    }
  }
  // The same state exported without portability keeps the pair with its path.
  EXPECT_TRUE(has(model->exportedFields(false), "theme", "light:" + night + ",dark:Paper Dark"));

  auto file = folders.root / "mine.orvane";
  ASSERT_TRUE(model->exportSettings(file));
  EXPECT_EQ(
      model->message(),
      "Exported mine.orvane. Its theme pair includes an imported theme, so the file holds only the colors of "
      "the current appearance.");
  // A single imported theme: the same colours, no note.
  ASSERT_TRUE(model->setValue(night, "theme"));
  ASSERT_TRUE(model->exportSettings(file));
  EXPECT_EQ(model->message(), "Exported mine.orvane.");
  EXPECT_TRUE(has(model->exportedFields(true), "theme", ""));
}

TEST_F(SettingsExportTest, ExportRefusesAFileWithoutTheExtensionAndRoundTrips) {
  // The failure comes back through the message as well as the return value, and the message names
  // the reason after a fixed prefix.
  EXPECT_FALSE(model->exportSettings(folders.root / "mine.txt"));
  EXPECT_TRUE(model->message().starts_with("Could not export settings: ")) << model->message();

  ASSERT_TRUE(model->setValue("17", "font-size"));
  auto file = folders.root / "round.orvane";
  ASSERT_TRUE(model->exportSettings(file));
  // The reset makes the next checks meaningful: a font size of 17 can now come only from the file.
  model->resetToDefaults();
  // No confirmation callback is given, and none is needed, because the file holds the shell path
  // that is already in use.
  ASSERT_TRUE(model->importSettings(file, nullptr)) << model->message();
  EXPECT_EQ(model->values().at("font-size"), "17");
  EXPECT_TRUE(model->isAutomatic("theme"));
}

TEST_F(SettingsExportTest, PolicyDecidesProtectedChanges) {
  const Fields fields = {{"font-size", "19"}, {"shell.path", "\"/bin/zsh\""}};
  int asked = 0;
  // Counts the questions and checks their text, so the tests below can tell a refusal by the user
  // from one made without asking.
  auto refuse = [&](const std::string& text) {
    ++asked;
    EXPECT_EQ(text, "Use the shell /bin/zsh.");
    return false;
  };
  using P = SettingsModel::ImportPolicy;
  // A check succeeds under every policy, and the counter shows that not even the user policy asks.
  for (auto policy : {P::user, P::cli, P::approved}) {
    auto checked = model->importSettings(fields, policy, true, refuse);
    ASSERT_TRUE(checked.has_value());
    EXPECT_TRUE(*checked);
  }
  EXPECT_EQ(asked, 0);
  EXPECT_NE(model->values().at("font-size"), "19");

  // Compares with a result that holds false; an error would not be equal, so this also proves that
  // the import was valid.
  EXPECT_EQ(model->importSettings(fields, P::user, false, refuse), false);
  EXPECT_EQ(asked, 1);
  // The count stays at 1: the cli policy refuses without calling the callback.
  EXPECT_EQ(model->importSettings(fields, P::cli, false, refuse), false);
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(shell, "/bin/sh");
  // The font size alone needed no permission, yet it is not applied either, because a draft is
  // applied whole or not at all.
  EXPECT_NE(model->values().at("font-size"), "19");
  EXPECT_EQ(model->importSettings(fields, P::approved, false), true);
  EXPECT_EQ(shell, "/bin/zsh");
  EXPECT_EQ(model->values().at("font-size"), "19");
  // A bad value is an error and not false, even in a check and with approval.
  EXPECT_FALSE(model->importSettings({{"font-size", "huge"}}, P::approved, true).has_value());
}

TEST_F(SettingsExportTest, ANewFileWithAProtectedChangeCancelledChangesNothing) {
  auto file = folders.root / "shell.orvane";
  ASSERT_TRUE(OrvaneFile::write({{"font-size", "21"}, {"shell.path", "\"/bin/fish\""}}, file));
  // This overload reads a file and reports the cancelled confirmation in the message.
  EXPECT_FALSE(model->importSettings(file, [](const std::string&) { return false; }));
  EXPECT_EQ(model->message(), "Import cancelled.");
  EXPECT_EQ(shell, "/bin/sh");
  EXPECT_NE(model->values().at("font-size"), "21");
}

TEST(SettingsModelNormalizedTest, CanonicalFormsForComparison) {
  struct Case {
    std::string_view in;
    std::string_view out;
  };
  // Covers both ways through normalized(): JSON is written compactly with sorted keys, while text
  // that does not parse, such as "{broken", only loses its outer blanks.
  for (auto [in, out] : std::initializer_list<Case>{{R"({ "b": 1, "a": [1, 2] })", R"({"a":[1,2],"b":1})"},
                                                    {"  15 ", "15"},
                                                    {" \"x\"", "\"x\""},
                                                    {"true", "true"},
                                                    {" \tplain text\t ", "plain text"},
                                                    {"{broken", "{broken"}})
    EXPECT_EQ(SettingsModel::normalized(in), out) << in;
}

TEST_F(SettingsExportTest, CliImportClassifiesLines) {
  EXPECT_EQ(model->cliImport("# only a comment\n\n", false, false).error().reason,
            "The file contains no settings.");

  // Unchanged shell: ignored; changed: skipped; the rest still imported.
  auto same = model->cliImport("cli.change-settings = true\nshell.path = \"/bin/sh\"\nfont-size = 18\n",
                               false, false);
  ASSERT_TRUE(same.has_value()) << same.error().reason;
  EXPECT_TRUE(same->applied);
  // The names appear in the order of their lines. The shell line is ignored and not skipped
  // because it repeats the current value.
  EXPECT_EQ(same->ignored, (std::vector<std::string>{"cli.change-settings", "shell.path"}));
  EXPECT_TRUE(same->skipped.empty());
  EXPECT_EQ(same->keys, std::vector<std::string>{"font-size"});
  EXPECT_EQ(model->values().at("font-size"), "18");
  EXPECT_EQ(model->message(), "Changed by orvane settings import.");

  // A key skipped once is never ignored, even where another line agreed.
  auto mixed = model->cliImport("shell.path = \"/bin/sh\"\nshell.path = \"/bin/zsh\"\n", false, false);
  ASSERT_TRUE(mixed.has_value());
  // Both lines are held back, so nothing is left to import and the call returns early, as a
  // success that applied nothing.
  EXPECT_FALSE(mixed->applied);
  EXPECT_EQ(mixed->skipped, std::vector<std::string>{"shell.path"});
  EXPECT_TRUE(mixed->ignored.empty());
  EXPECT_EQ(shell, "/bin/sh");

  // With the permission the protected line is imported.
  auto allowed = model->cliImport("shell.path = \"/bin/zsh\"\n", false, true);
  ASSERT_TRUE(allowed.has_value()) << allowed.error().reason;
  EXPECT_TRUE(allowed->applied);
  EXPECT_EQ(shell, "/bin/zsh");
  ASSERT_EQ(allowed->changes.size(), 1u);
  // Old and new value are shown as they stand in a settings file, with their quotes.
  EXPECT_EQ(allowed->changes[0], (SettingsImportResult::Change{"shell.path", "\"/bin/sh\"", "\"/bin/zsh\""}));

  // A refused value changes nothing.
  EXPECT_FALSE(model->cliImport("font-size = 18\nbogus-key = 1\n", false, false).has_value());
  EXPECT_EQ(model->values().at("font-size"), "18");
}

TEST_F(SettingsExportTest, CliCheckReportsTheChangesAnImportWouldMake) {
  ASSERT_TRUE(set({{"palette", "0=#000000"}, {"palette", "1=#aa0000"}}));
  // Mixes three cases: a new font size, the palette in reverse order and a chrome tint that
  // already is 20.
  const std::string text =
      "font-size = 23\npalette = 1=#aa0000\npalette = 0=#000000\nlayout.chrome-tint = 20\n";
  auto checked = model->cliImport(text, true, false);
  ASSERT_TRUE(checked.has_value()) << checked.error().reason;
  EXPECT_FALSE(checked->applied);
  // A check must not touch the value, although the change is reported.
  EXPECT_NE(model->values().at("font-size"), "23");
  std::vector<std::string> changed;
  for (const auto& change : checked->changes) changed.push_back(change.key);
  // Order of list lines counts; an equal value is no change.
  EXPECT_EQ(changed, (std::vector<std::string>{"font-size", "palette"}));
  auto applied = model->cliImport(text, false, false);
  ASSERT_TRUE(applied.has_value());
  // The real import must report just what the check promised. This holds because the old values
  // are read before anything is applied.
  EXPECT_EQ(applied->keys, checked->keys);
  EXPECT_EQ(applied->changes, checked->changes);
  EXPECT_EQ(model->values().at("font-size"), "23");
}

TEST_F(SettingsExportTest, ThemesCrossTheCompanionByName) {
  auto night = importNight();
  auto dawn = importNight("Dawn");
  // Blanks, an equals sign and different letter case are all accepted. The stored value has
  // colons, no blanks and the two file paths.
  auto imported = model->cliImport("theme = light : night , dark = DAWN\n", false, false);
  ASSERT_TRUE(imported.has_value()) << imported.error().reason;
  EXPECT_EQ(model->values().at("theme"), "light:" + night + ",dark:" + dawn);
  // On the way out the paths turn into names, spelled as the themes are stored and not as the line
  // was typed.
  EXPECT_TRUE(has(model->cliExportedFields(), "theme", "light:Night,dark:Dawn"));
}

TEST_F(SettingsExportTest, CliThemeImportStoresAndAppliesByName) {
  auto result = model->cliImportTheme("background = #111111\nforeground = #eeeeee\n", "Dusk", false, true);
  ASSERT_TRUE(result.has_value()) << result.error().reason;
  EXPECT_EQ(*result, (ThemeImportResult{1, "Dusk", false, true}));
  // The theme message wins over the one that the inner settings import sets.
  EXPECT_EQ(model->message(), "Imported Dusk.");
  EXPECT_EQ(model->themeRevision(), 1);
  auto path = model->values().at("theme");
  EXPECT_TRUE(path.ends_with("Dusk.orvane")) << path;
  // The stored value is a path, while the companion still sees the plain name.
  EXPECT_TRUE(has(model->cliExportedFields(), "theme", "Dusk"));

  // A taken name needs replacing; a replaced current theme is applied anew.
  EXPECT_FALSE(model->cliImportTheme("background = #222222\n", "dusk", false, false).has_value());
  // Replacing the file leaves the theme's path the same, so the value cannot show that the theme
  // was applied again. The observer calls are counted instead.
  int applies = 0;
  uint64_t token = model->addObserver([&] { ++applies; });
  auto replaced = model->cliImportTheme("background = #222222\nforeground = #dddddd\n", "Dusk", true, false);
  model->removeObserver(token);
  ASSERT_TRUE(replaced.has_value()) << replaced.error().reason;
  EXPECT_TRUE(replaced->replaced);
  // False although the theme is in use: this field tells whether applying was requested.
  EXPECT_FALSE(replaced->applied);
  EXPECT_GT(applies, 2);
  EXPECT_EQ(model->values().at("theme"), path);
}

TEST_F(SettingsExportTest, ThemeListSelectsTheDefaultPairWhileAutomatic) {
  auto list = model->themeList();
  std::vector<std::string> names;
  for (const auto& theme : list.themes) names.push_back(theme.name);
  // The two concepts come first, then the single themes.
  EXPECT_EQ(names, (std::vector<std::string>{"System", "Paper", "Ink", "Paper Dark", "Paper Light",
                                             "System Dark", "System Light"}));
  EXPECT_EQ(list.themes[0], (ThemeListResult::Theme{"System", "bundled", "both",
                                                    "light:System Light,dark:System Dark", true}));
  // System Light and System Dark belong to the selected pair, but are not marked because the
  // concept already is.
  for (size_t i = 1; i < list.themes.size(); ++i) EXPECT_FALSE(list.themes[i].selected) << names[i];

  importNight();  // and selects it
  list = model->themeList();
  EXPECT_FALSE(list.themes[0].selected);
  // The imported theme follows the concepts directly. It is "dark" because of its #202020
  // background, and it is selected because the import chose it.
  EXPECT_EQ(list.themes[2], (ThemeListResult::Theme{"Night", "imported", "dark", "Night", true}));
}

TEST_F(SettingsExportTest, SettingsKeysOfferTheThemeChoices) {
  importNight();
  auto keys = model->settingsKeys(true);
  EXPECT_TRUE(keys.changeAllowed);
  auto theme =
      std::find_if(keys.keys.begin(), keys.keys.end(), [](const auto& k) { return k.key == "theme"; });
  ASSERT_NE(theme, keys.keys.end());
  ASSERT_TRUE(theme->choices.has_value());
  // The pair of a concept is offered first, as the complete value that can be written to the theme
  // setting.
  EXPECT_EQ(theme->choices->front(), "light:System Light,dark:System Dark");
  // An imported theme is offered by its name, which cliImport can turn back into a path.
  EXPECT_NE(std::find(theme->choices->begin(), theme->choices->end(), "Night"), theme->choices->end());
  EXPECT_FALSE(model->settingsKeys(false).changeAllowed);
}

TEST(SettingsPanesExportTest, ApplicationFieldsInFileOrder) {
  TestDefaults defaults;
  SettingsModel settings(*defaults, {});
  SettingsPanesModel panes(*defaults, settings, {});
  // Clears the shortcuts of one action, so that the test can see how an empty list is written: the
  // key stays, with "[]" as its value.
  panes.setShortcuts({}, ShortcutAction::launcher1);
  auto fields = panes.exportedFields();
  std::vector<std::string> keys;
  for (const auto& f : fields) keys.push_back(f.key);
  // Fixes the order of the first eleven keys; a key inserted among them fails the test.
  std::vector<std::string> head(keys.begin(), keys.begin() + 11);
  EXPECT_EQ(head,
            (std::vector<std::string>{
                "terminal.restore-output", "terminal.restore-output-lines", "shell.path", "shell.arguments",
                "directory.mode", "directory.path", "launchers", "notifications.enabled",
                "notifications.minimum-command-seconds", "notifications.delivery", "notifications.sound"}));
  // Twelve fields stand before the first notification event, which is why that event is at index
  // 12. The total then adds the seven events and one field for each shortcut action.
  EXPECT_EQ(keys.size(), 12u + 7u + kShortcutActionCount);
  EXPECT_EQ(fields[12], (OrvaneFile::Field{"notifications.event.program-request", "true"}));
  EXPECT_TRUE(SettingsExportTest::has(fields, shortcutActionSettingsKey(ShortcutAction::launcher1), "[]"));
  // Index 6 is "launchers" in the order checked above. Its one field holds all ten launchers as a
  // JSON array.
  auto launchers = OrvaneFile::decode(fields[6].value);
  ASSERT_TRUE(launchers && launchers->is_array());
  EXPECT_EQ(launchers->size(), 10u);
}

}  // namespace settings_export_test
}  // namespace orvane
