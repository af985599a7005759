#include "OrvaneApp/settings/model/SettingsModel.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "OrvaneApp/settings/model/SettingsConfig.h"
#include "OrvaneApp/settings/model/SettingsModel_test_util.h"

namespace orvane {
namespace {

// A model over a private defaults domain, recording its callbacks.
struct SettingsModelTest : ::testing::Test {
  // Must stay the first member: the store pointer and the folder reference below are initialised
  // from it, and members are initialised in the order they are declared.
  TestDefaults defaults;
  platform::UserDefaults* store = defaults.get();
  const std::filesystem::path& folder = defaults.folder;
  std::vector<std::pair<HostSetting, std::string>> hostChanges;
  std::vector<std::string> applied;  // snapshots of the lent configurations
  AccessibilityDisplayOptions display;

  std::unique_ptr<SettingsModel> make() {
    SettingsModelCallbacks callbacks;
    callbacks.onHostSettingChange = [this](HostSetting s, const std::string& v) { hostChanges.emplace_back(s, v); };
    // The options are read when the model asks, so a test can alter them after the model is made.
    callbacks.accessibility = [this] { return display; };
    // The configuration is turned into text during the call, so nothing here holds on to the
    // handle afterwards.
    callbacks.onApply = [this](plinket_config_t config) { applied.push_back(SettingsConfig::snapshot(config)); };
    return std::make_unique<SettingsModel>(*store, std::move(callbacks));
  }
  // Reads the store directly, to tell what was saved from what the model holds in memory.
  std::optional<std::string> storedSnapshot() const { return store->string(SettingsModel::snapshotKey); }
};

TEST_F(SettingsModelTest, AnEmptyStoreGivesDefaults) {
  auto model = make();
  EXPECT_TRUE(model->overrides().empty());
  EXPECT_EQ(model->snapshot(), std::nullopt);
  EXPECT_EQ(model->host, hostSettingDefaults());
  // The values include the engine's own defaults, so a key can be present here with no override
  // behind it.
  EXPECT_TRUE(model->values().contains("font-size"));
  EXPECT_TRUE(model->isAutomatic("theme"));
  EXPECT_FALSE(model->isAutomatic("font-size"));
  EXPECT_EQ(model->effectiveTheme(), "light:System Light,dark:System Dark");
  EXPECT_EQ(model->chromeStyle(), ChromeStyle::automatic);
}

TEST_F(SettingsModelTest, SetValueCommitsAndKeepsTheTypedText) {
  auto model = make();
  int announcements = 0;
  model->addObserver([&] { ++announcements; });
  EXPECT_TRUE(model->setValue("14.00", "font-size"));
  // Only that observers were told matters; how many times is left open.
  EXPECT_GT(announcements, 0);
  // The text stays "14.00" and is not rewritten as "14", in the values, the overrides, the
  // engine's argument and the store alike.
  EXPECT_EQ(model->values().at("font-size"), "14.00");
  EXPECT_EQ(model->overrides(), (SettingValues{{"font-size", "14.00"}}));
  ASSERT_EQ(applied.size(), 1u);
  EXPECT_EQ(applied[0], R"(["--font-size=14.00"])");
  auto stored = store->dictionary(SettingsModel::storageKey);
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->at("font-size"), platform::DefaultsValue("14.00"));

  // Removing without preserving drafts shows the engine's own value again.
  EXPECT_TRUE(model->update({{"font-size", std::nullopt}}));
  EXPECT_NE(model->values().at("font-size"), "14.00");
  // With its last override gone the stored dictionary is removed, not left behind empty.
  EXPECT_FALSE(store->object(SettingsModel::storageKey));
}

TEST_F(SettingsModelTest, RefusedChangesCommitNothing) {
  auto model = make();
  // One bad key refuses the whole set: font-size 14 is valid by itself, yet it is not committed
  // either.
  EXPECT_FALSE(model->apply({{"font-size", "14"}, {"no-such-setting", "1"}}, false));
  EXPECT_EQ(model->errors().at("no-such-setting"), "Unsupported setting.");
  EXPECT_TRUE(model->overrides().empty());

  EXPECT_FALSE(model->setValue("0", "font-size"));
  EXPECT_EQ(model->errors().at("font-size"), "Font size must be between 1 and 255.");
  // The refused text remains as a draft beside its error, while the overrides keep only what was
  // accepted.
  EXPECT_EQ(model->values().at("font-size"), "0");

  EXPECT_FALSE(model->setValue("150%", "adjust-cell-height"));
  EXPECT_EQ(model->errors().at("adjust-cell-height"), "Line spacing must be between -20% and 100%.");

  EXPECT_FALSE(model->setValue("triangle", "cursor-style"));
  EXPECT_FALSE(model->errors().at("cursor-style").empty());
  // The length is given because the literal holds a NUL; without it the string would end after "a"
  // and the check would see a harmless value.
  EXPECT_FALSE(model->setValue(std::string("a\0b", 3), "font-style"));
  EXPECT_EQ(model->errors().at("font-style"), "Invalid value.");
  // A value a settings file would not give back.
  for (std::string value : {"Menlo\r\r", "Me\rnlo", "A\nB\r"}) {
    EXPECT_FALSE(model->setValue(value, "font-family")) << value;
    EXPECT_EQ(model->errors().at("font-family"), "Invalid value.");
  }

  // Holds for all the refusals above together: none reached the engine or the store.
  EXPECT_TRUE(applied.empty());
  EXPECT_FALSE(store->object(SettingsModel::storageKey));

  // Reload clears the messages and drafts and shows the committed values.
  model->reload();
  EXPECT_TRUE(model->errors().empty());
  EXPECT_NE(model->values().at("font-size"), "0");
}

TEST_F(SettingsModelTest, ChangesReshapeTheImportedSnapshot) {
  store->remove(SettingsModel::storageKey);
  // The snapshot is a JSON list of engine arguments. With no overrides stored, it is the only
  // source of the settings read below.
  store->set(SettingsModel::snapshotKey, R"(["--font-size=9","--theme=Nowhere","--background=#101010"])");
  auto model = make();
  EXPECT_FALSE(model->isAutomatic("theme"));
  EXPECT_EQ(model->effectiveTheme(), "Nowhere");
  EXPECT_EQ(model->values().at("font-size"), "9");

  // The snapshot's missing theme is a diagnostic of its own; it does not
  // block an unrelated change.
  EXPECT_TRUE(model->setValue("0.5", "cursor-opacity"));

  // Removing a key that only the snapshot holds takes its entry out of the snapshot, leaving two
  // of the three.
  EXPECT_TRUE(model->update({{"font-size", std::nullopt}}));
  EXPECT_EQ(storedSnapshot(), R"(["--theme=Nowhere","--background=#101010"])");

  // Clearing the theme also drops the imported background colour. The result is an empty list,
  // which differs from having no snapshot at all.
  EXPECT_TRUE(model->update({{"theme", std::nullopt}}));
  EXPECT_EQ(model->snapshot(), "[]");
  EXPECT_TRUE(model->isAutomatic("theme"));
}

// A reload takes up host settings but not engine overrides written to the store behind the model:
// the width becomes 30 while font-size 20 is left out.
TEST_F(SettingsModelTest, ReloadKeepsTheEngineSettingsItRead) {
  auto model = make();
  store->set(SettingsModel::storageKey, platform::DefaultsDictionary{{"font-size", "20"}});
  store->set("chromeWidth", int64_t(30));
  model->reload();
  EXPECT_TRUE(model->overrides().empty());
  EXPECT_EQ(model->chromeWidth(), 30);
}

// The settings file edited by hand while the model is open: a change made
// in the model afterwards keeps the edit instead of writing its old
// overrides back, and a changed host setting reaches the owner once.
TEST_F(SettingsModelTest, AChangeAfterTheFileWasEditedKeepsTheEdit) {
  store->set(SettingsModel::storageKey, platform::DefaultsDictionary{{"font-size", "14"}});
  // Puts the starting values on disk before the model is made, so the rename below replaces a file
  // that has already been written.
  store->flush();
  auto model = make();
  EXPECT_FALSE(model->takeOutsideEdits()) << "nothing edited yet";
  int notified = 0;
  model->addObserver([&] { ++notified; });

  const std::string edited = R"({"terminalSettingOverrides": {"dictionary": {"font-size": {"string": "20"}}},)"
                             R"( "chromeWidth": {"integer": 30}})";
  // The temporary stream closes at the end of the statement, so the text is complete before the
  // rename swaps it in for the store's file.
  std::ofstream(folder / "edited") << edited;
  std::filesystem::rename(folder / "edited", store->path());
  // The change itself brings in the edit: font-size goes from 14 to 20 and the new cursor style is
  // added on top, without a separate call to take the edit in.
  ASSERT_TRUE(model->setValue("bar", "cursor-style"));
  EXPECT_GT(notified, 0);
  EXPECT_EQ(model->values().at("font-size"), "20");
  EXPECT_EQ(model->chromeWidth(), 30);
  EXPECT_EQ(model->overrides(), (SettingValues{{"cursor-style", "bar"}, {"font-size", "20"}}));
  ASSERT_FALSE(applied.empty());
  EXPECT_NE(applied.back().find("--font-size=20"), std::string::npos) << applied.back();
  EXPECT_EQ(hostChanges, (std::vector<std::pair<HostSetting, std::string>>{{HostSetting::chromeWidth, "30"}}));
  store->flush();
  auto stored = store->dictionary(SettingsModel::storageKey);
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->at("font-size"), platform::DefaultsValue("20"));
  // The edit has been taken in and the model's own flush does not look like another one.
  EXPECT_FALSE(model->takeOutsideEdits()) << "taken in once";
}

TEST_F(SettingsModelTest, HostSettings) {
  auto model = make();
  // A width above the limit is clamped, 1000 to 48. The host map holds it as text and the store as
  // an integer.
  model->setChromeWidth(1000);
  EXPECT_EQ(model->host.at(HostSetting::chromeWidth), "48");
  EXPECT_EQ(store->object("chromeWidth"), platform::DefaultsValue(int64_t(48)));
  ASSERT_EQ(hostChanges.size(), 1u);
  // Setting a width by hand also moves the style from automatic to theme.
  EXPECT_EQ(model->chromeStyle(), ChromeStyle::theme);

  // Neither an unchanged width nor a colour that is not valid reaches the owner, so the count
  // stays at one.
  model->setChromeWidth(48);
  model->set(HostSetting::chromeColor, "blue");
  EXPECT_EQ(hostChanges.size(), 1u);

  // Custom with no colour chosen yet starts from a built-in one. Choosing custom again later must
  // keep the user's #112233 and not return to that start.
  model->setChromeStyle(ChromeStyle::custom);
  EXPECT_EQ(model->chromeColor(), "#3d6fb8");
  model->setChromeColor("#112233");
  model->setChromeStyle(ChromeStyle::custom);
  EXPECT_EQ(model->chromeColor(), "#112233");
  EXPECT_EQ(model->chromeStyle(), ChromeStyle::custom);

  model->setChromeStyle(ChromeStyle::dark);
  EXPECT_EQ(model->chromeStyle(), ChromeStyle::dark);
  model->setChromeStyle(ChromeStyle::automatic);
  EXPECT_EQ(model->chromeStyle(), ChromeStyle::automatic);
}

TEST_F(SettingsModelTest, ResetToDefaults) {
  store->remove(SettingsModel::storageKey);
  store->set(SettingsModel::snapshotKey, R"(["--font-size=9"])");
  // Records the callbacks in sequence, since the order of reset and apply is part of what is
  // tested.
  std::vector<std::string> order;
  SettingsModelCallbacks callbacks;
  callbacks.onHostSettingChange = [this](HostSetting s, const std::string& v) { hostChanges.emplace_back(s, v); };
  callbacks.onApply = [&](plinket_config_t config) {
    order.push_back("apply");
    applied.push_back(SettingsConfig::snapshot(config));
  };
  callbacks.resetApplicationSettings = [&] { order.push_back("reset"); };
  callbacks.reloadApplicationSettings = [&] { order.push_back("reload"); };
  auto model = std::make_unique<SettingsModel>(*store, callbacks);
  // Gives the reset something to undo in each place: an override, a host setting and the snapshot
  // stored above. The records are then cleared so that only the reset's own calls are counted.
  ASSERT_TRUE(model->setValue("0.5", "cursor-opacity"));
  model->setChromeTint(50);
  hostChanges.clear();
  applied.clear();
  order.clear();
  model->resetToDefaults();
  // The application's settings are reset before the engine gets its new configuration, and the
  // reload callback is not used.
  EXPECT_EQ(order, (std::vector<std::string>{"reset", "apply"}));
  EXPECT_EQ(model->message(), "Restored defaults.");
  // Ten host settings are reported although the test itself set only the tint, so the owner hears
  // the restored values without working out which ones differ.
  EXPECT_EQ(hostChanges.size(), 10u);
  // The engine gets a configuration with no arguments, while the stored snapshot is removed
  // altogether.
  EXPECT_EQ(applied, std::vector<std::string>{"[]"});
  EXPECT_TRUE(model->overrides().empty());
  EXPECT_EQ(model->snapshot(), std::nullopt);
  EXPECT_FALSE(store->object(SettingsModel::snapshotKey));
  EXPECT_FALSE(store->object("chromeTint"));
  EXPECT_EQ(model->host, hostSettingDefaults());
}

// A summary describes what automatic gives at present and disappears once the user sets the value.
// The line height expected below follows from the built-in font: 1.16 divided by 1.32 is about
// 0.879, shown as 88%.
TEST_F(SettingsModelTest, AutomaticSummariesFollowTheDisplay) {
  auto model = make();
  EXPECT_EQ(model->automaticSummary("alpha-blending"),
            "Automatic: Linear, corrected, avoids dark edges on colored text.");
  // Changed after the model was made, and still seen by the next summary because the options are
  // asked for again.
  display.increaseContrast = true;
  EXPECT_EQ(model->automaticSummary("minimum-contrast"), "Currently 3: Increase contrast is on. Your setting is kept.");
  ASSERT_TRUE(model->setValue("5", "minimum-contrast"));
  EXPECT_EQ(model->automaticSummary("minimum-contrast"), std::nullopt);
  // Making one setting automatic must leave the override of another in place.
  model->setAutomatic("font-size");
  EXPECT_EQ(model->overrides().count("minimum-contrast"), 1u);
  model->setAutomatic("minimum-contrast");
  EXPECT_TRUE(model->isAutomatic("minimum-contrast"));

  display.lowResolution = true;
  // With no family the built-in font's axis names the weight.
  EXPECT_EQ(model->automaticSummary(Typography::weightGroup),
            "Automatic: 400 Regular, slightly thickened, as no display is high-resolution.");
  EXPECT_EQ(model->automaticSummary(Typography::ligaturesGroup), "Automatic: ligatures follow the font.");
  // The built-in font's lines (1.32 of its size) are reduced.
  EXPECT_EQ(model->automaticSummary("adjust-cell-height"), "Automatic: 88%, keeping lines to 1.16 times the font size.");
  // Turning off a ligature feature by hand is a choice of the user's own, so the automatic summary
  // for ligatures goes away.
  ASSERT_TRUE(model->setValue("-calt", "font-feature"));
  EXPECT_EQ(model->automaticSummary(Typography::ligaturesGroup), std::nullopt);
}

TEST_F(SettingsModelTest, TypographyGroups) {
  auto model = make();
  EXPECT_EQ(model->weight(), Typography::WeightState(Typography::Automatic{}));
  ASSERT_TRUE(model->setValue("ss01", "font-feature"));
  // Here true turns ligatures off: three disabling features are appended after the user's ss01.
  ASSERT_TRUE(model->setLigatures(true));
  EXPECT_EQ(model->values().at("font-feature"), "ss01\n-calt\n-liga\n-dlig");
  EXPECT_EQ(model->ligatures(), Typography::Ligatures(Typography::Off{}));
  // Going back to automatic removes just those three entries and leaves ss01, which shares the
  // same key.
  model->setAutomatic(Typography::ligaturesGroup);
  EXPECT_EQ(model->overrides().at("font-feature"), "ss01");

  ASSERT_TRUE(model->update({{"font-thicken", "true"}, {"font-variation", "wght=500\nslnt=-3"}}));
  // The label names only the weight axis; the slant in the same value is not part of the weight.
  EXPECT_EQ(model->weight(), Typography::WeightState(Typography::Custom{"wght=500"}));
  // Clears the thickening and the wght entry, which belong to the weight, and keeps slnt=-3.
  model->setAutomatic(Typography::weightGroup);
  EXPECT_FALSE(model->overrides().contains("font-thicken"));
  EXPECT_EQ(model->overrides().at("font-variation"), "slnt=-3");
  EXPECT_EQ(model->weight(), Typography::WeightState(Typography::Automatic{}));
}

// The application's side of an import in the model's tests: no settings of
// its own, the theme "Dark", and a record of what it committed.
struct PlainApplication : ImportDraftApplication {
  // Owned by the test, which declares it before the model so that it outlives the imports writing
  // to it.
  std::vector<std::set<std::string, std::less<>>>* commits;
  explicit PlainApplication(std::vector<std::set<std::string, std::less<>>>* c) : commits(c) {}
  // An empty result claims no field, so the model handles the imported keys itself.
  std::optional<std::expected<void, OrvaneFile::Failure>> readField(std::string_view, std::string_view) override {
    return std::nullopt;
  }
  std::expected<void, OrvaneFile::Failure> finish(const std::set<std::string, std::less<>>&) override { return {}; }
  std::vector<ImportDraftChange> leadingChanges() const override { return {}; }
  std::vector<ImportDraftChange> trailingChanges() const override { return {}; }
  bool isKnownTheme(std::string_view value) const override { return value == "Dark"; }
  void commit(const std::set<std::string, std::less<>>& keys) override { commits->push_back(keys); }
};

TEST_F(SettingsModelTest, ImportSettings) {
  std::vector<std::set<std::string, std::less<>>> commits;
  SettingsModelCallbacks callbacks;
  callbacks.onApply = [this](plinket_config_t config) { applied.push_back(SettingsConfig::snapshot(config)); };
  callbacks.onHostSettingChange = [this](HostSetting s, const std::string& v) { hostChanges.emplace_back(s, v); };
  // A new application is made per import, but they all write to the one commit record.
  callbacks.makeImportApplication = [&] { return std::make_shared<PlainApplication>(&commits); };
  SettingsModel model(*store, callbacks);
  // An override made before the import, to show below that importing folds it into the snapshot.
  ASSERT_TRUE(model.setValue("0.5", "cursor-opacity"));
  applied.clear();

  auto file = folder / "mine.orvane";
  ASSERT_TRUE(OrvaneFile::write({{"font-size", "15"}, {"layout.chrome-tint", "40"}}, file));
  EXPECT_TRUE(model.importSettings(file, nullptr));
  EXPECT_EQ(model.message(), "Imported mine.orvane.");
  // The override 0.5 and the imported size 15 now both live in the snapshot, so no overrides are
  // left and their stored key is gone.
  EXPECT_TRUE(model.overrides().empty());
  EXPECT_EQ(model.snapshot(), R"(["--cursor-opacity=0.5","--font-size=15"])");
  EXPECT_EQ(storedSnapshot(), model.snapshot());
  EXPECT_FALSE(store->object(SettingsModel::storageKey));
  // The layout key is a host setting: it goes out through the host callback and does not appear
  // among the engine's arguments.
  EXPECT_EQ(model.chromeTint(), 40);
  EXPECT_EQ(hostChanges.size(), 1u);
  ASSERT_EQ(commits.size(), 1u);
  EXPECT_TRUE(commits[0].contains("font-size"));
  EXPECT_EQ(applied.size(), 1u);

  // The same snapshot again with no overrides changes nothing in the engine.
  EXPECT_TRUE(model.importSettings(file, nullptr));
  EXPECT_EQ(applied.size(), 1u);

  auto secure = folder / "secure.orvane";
  ASSERT_TRUE(OrvaneFile::write({{"macos-auto-secure-input", "false"}}, secure));
  std::string asked;
  // This key needs the user's consent. The question names it, and answering false ends the import.
  EXPECT_FALSE(model.importSettings(secure, [&](const std::string& text) {
    asked = text;
    return false;
  }));
  EXPECT_EQ(model.message(), "Import cancelled.");
  EXPECT_NE(asked.find("macos-auto-secure-input"), std::string::npos);

  // A tint of 400 is out of range, and the message names the key as it is written in the file.
  ASSERT_TRUE(OrvaneFile::write({{"layout.chrome-tint", "400"}}, folder / "bad.orvane"));
  EXPECT_FALSE(model.importSettings(folder / "bad.orvane", nullptr));
  EXPECT_EQ(model.message(), "Could not import settings: Unsupported or invalid setting: layout.chrome-tint.");
  // The file was not created, yet the complaint is about its extension, so the extension is
  // checked before the file is read.
  EXPECT_FALSE(model.importSettings(folder / "x.txt", nullptr));
  EXPECT_EQ(model.message(), "Could not import settings: Choose a .orvane file.");
}

// The families come from Fontconfig on this machine.
TEST_F(SettingsModelTest, AFontFamilyMustBeInstalled) {
  auto model = make();
  // One missing family refuses the whole list, even though the first is expected to be installed.
  // The message names only the missing one.
  EXPECT_FALSE(model->setValue("JetBrains Mono\nNo Such Family Anywhere", "font-family"));
  EXPECT_EQ(model->errors().at("font-family"), "The font family No Such Family Anywhere is not installed.");
  EXPECT_TRUE(applied.empty());
  EXPECT_FALSE(store->object(SettingsModel::storageKey));

  // Named as Fontconfig matches names.
  ASSERT_TRUE(model->setValue("jetbrains mono\nDejaVuSans Mono", "font-family"));
  // Matching passes over case and spacing, but the override keeps the spelling the user typed.
  EXPECT_EQ(model->overrides().at("font-family"), "jetbrains mono\nDejaVuSans Mono");

  // A missing family the settings already hold does not block the next change.
  store->remove(SettingsModel::storageKey);
  store->set(SettingsModel::snapshotKey, std::string(R"(["--font-family=Gone Mono"])"));
  model = make();
  EXPECT_TRUE(model->setValue("JetBrains Mono\nGone Mono", "font-family"));
  // Gone Mono is excused because the snapshot already names it; Also Gone is new, so it alone is
  // reported.
  EXPECT_FALSE(model->setValue("JetBrains Mono\nGone Mono\nAlso Gone", "font-family"));
  EXPECT_EQ(model->errors().at("font-family"), "The font family Also Gone is not installed.");
}

// Each bad file is refused with a sentence, and nothing of it is kept or
// reaches the engine.
TEST_F(SettingsModelTest, ABadSettingsFileChangesNothing) {
  // The name labels a failing case, the text is the whole file, and the message is the exact
  // sentence expected.
  struct Case {
    std::string_view name;
    std::string_view text;
    std::string_view message;
  };
  const Case cases[] = {
      {"cut short", "font-size = 15\ncursor-opa",
       "Could not import settings: Expected a setting in the form key = value: cursor-opa"},
      {"unknown key", "font-size = 15\nno-such-setting = 1\n",
       "Could not import settings: Unsupported or invalid setting: no-such-setting."},
      {"wrong type", "font-size = large\n", "Could not import settings: font-size: invalid value \"large\""},
      {"out of range", "cursor-opacity = 7\n", "Could not import settings: Opacity must be between 0 and 1."},
      {"font family not installed", "font-family = JetBrains Mono\nfont-family = No Such Family Anywhere\n",
       "Could not import settings: The font family No Such Family Anywhere is not installed."},
  };
  auto model = make();
  // A known override of 14 makes a partial import visible: two of the files begin with a valid
  // font-size = 15, which must not get through.
  ASSERT_TRUE(model->setValue("14", "font-size"));
  // Copies, so they keep the state from before the imports for comparison.
  const auto overrides = model->overrides();
  const auto snapshot = storedSnapshot();
  applied.clear();
  for (const Case& c : cases) {
    const auto file = folder / "bad.orvane";
    // The same path is rewritten for each case, and the temporary stream closes before the import
    // opens the file.
    std::ofstream(file, std::ios::trunc) << c.text;
    EXPECT_FALSE(model->importSettings(file, nullptr)) << c.name;
    EXPECT_EQ(model->message(), c.message) << c.name;
    EXPECT_EQ(model->overrides(), overrides) << c.name;
    EXPECT_EQ(storedSnapshot(), snapshot) << c.name;
    EXPECT_TRUE(applied.empty()) << c.name;
  }
}

// Themes installed as files in a folder; a theme value selects one path.
struct FolderThemes : SettingsThemes {
  std::filesystem::path folder;
  // Counts how often the folder is listed, so a test can tell whether the model kept its list. It
  // is mutable because listing is const, and nameExists adds to it as well.
  mutable int reads = 0;
  explicit FolderThemes(std::filesystem::path f) : folder(std::move(f)) { std::filesystem::create_directories(folder); }
  std::vector<Entry> entries() const override {
    ++reads;
    std::vector<Entry> out = {{"Dark", "Dark", false}};
    // A file's full path is its theme value and its stem the shown name; the flag marks it as
    // imported, unlike the built-in Dark.
    for (const auto& file : std::filesystem::directory_iterator(folder))
      out.push_back({file.path().string(), file.path().stem().string(), true});
    return out;
  }
  bool nameExists(std::string_view name) const override {
    for (const auto& e : entries())
      if (e.name == name) return true;
    return false;
  }
  std::expected<std::filesystem::path, std::string> importFile(const std::filesystem::path& file,
                                                               const std::optional<std::string>& name) override {
    if (!std::filesystem::exists(file)) return std::unexpected("The theme file could not be read.");
    auto target = folder / (name.value_or(file.stem().string()) + ".orvane");
    // Without copy options this throws if the target exists, so an installed theme is not
    // overwritten.
    std::filesystem::copy_file(file, target);
    return target;
  }
  std::expected<ImportedText, std::string> importText(std::string_view text, std::string_view name,
                                                      bool replacing) override {
    const auto target = folder / (std::string(name) + ".orvane");
    // Asked before writing, because opening the stream creates the file and the answer would then
    // be true in every case.
    const bool exists = std::filesystem::exists(target);
    if (exists && !replacing) return std::unexpected("A theme with that name exists.");
    std::ofstream(target) << text;
    return ImportedText{target, exists};
  }
  std::optional<std::vector<std::string>> selectedNames(std::string_view value) const override {
    if (value.empty()) return std::nullopt;
    // The whole value counts as one name; a light and dark pair is not split here.
    return std::vector<std::string>{std::string(value)};
  }
};

TEST_F(SettingsModelTest, ImportedThemes) {
  // The test keeps its own share of the themes so that it can read the count after the model has
  // used them.
  auto themes = std::make_shared<FolderThemes>(folder / "themes");
  SettingsModelCallbacks callbacks;
  callbacks.themes = themes;
  callbacks.onApply = [this](plinket_config_t config) { applied.push_back(SettingsConfig::snapshot(config)); };
  SettingsModel model(*store, callbacks);

  model.listedThemeEntries();
  model.listedThemeEntries();
  // The second request is answered from the list the model kept.
  EXPECT_EQ(themes->reads, 1);

  EXPECT_FALSE(model.importTheme(folder / "missing.orvane", std::nullopt));
  EXPECT_EQ(model.message(), "The theme file could not be read.");

  // The engine cannot read this file as a theme: nothing stays installed.
  ASSERT_TRUE(OrvaneFile::write({{"background", "not a colour"}}, folder / "Broken.orvane"));
  EXPECT_FALSE(model.importTheme(folder / "Broken.orvane", std::nullopt));
  EXPECT_FALSE(model.message().empty());
  EXPECT_FALSE(std::filesystem::exists(folder / "themes" / "Broken.orvane"));
  // A refused import leaves the revision alone, so users of the theme list see no change.
  EXPECT_EQ(model.themeRevision(), 0);

  ASSERT_TRUE(OrvaneFile::write({{"background", "#101010"}}, folder / "Night.orvane"));
  EXPECT_TRUE(model.importTheme(folder / "Night.orvane", std::nullopt)) << model.message();
  EXPECT_EQ(model.message(), "Imported Night.orvane.");
  EXPECT_EQ(model.themeRevision(), 1);
  // Importing also selects the theme: its background shows in the values at once.
  EXPECT_EQ(model.values().at("background"), "#101010");
  model.listedThemeEntries();
  // The successful import made the kept list stale, so the folder is listed a second time.
  EXPECT_EQ(themes->reads, 2);
}

TEST_F(SettingsModelTest, DeletingImportedThemes) {
  auto themes = std::make_shared<FolderThemes>(folder / "themes");
  SettingsModelCallbacks callbacks;
  callbacks.themes = themes;
  SettingsModel model(*store, callbacks);
  auto path = folder / "themes" / "Mine.orvane";
  // Written straight into the folder, which the themes object created when it was made above.
  ASSERT_TRUE(OrvaneFile::write({{"background", "#101010"}}, path));

  EXPECT_FALSE(model.deleteImportedTheme({"Dark", "Dark", false}));
  EXPECT_EQ(model.message(), "Only imported themes can be deleted.");
  // The imported flag in the entry is not enough: the path is not one the themes list, so the
  // deletion is refused.
  EXPECT_FALSE(model.deleteImportedTheme({"/nowhere/Else.orvane", "Else", true}));
  EXPECT_EQ(model.message(), "Only imported themes can be deleted.");

  // Selected themes return to the default first.
  model.update({{"theme", path.string()}});
  EXPECT_TRUE(model.deleteImportedTheme({path.string(), "Mine", true}));
  EXPECT_EQ(model.message(), "Deleted Mine.");
  EXPECT_FALSE(std::filesystem::exists(path));
  // The override must go along with the file, or the settings would still name a theme that no
  // longer exists.
  EXPECT_FALSE(model.overrides().contains("theme"));
  EXPECT_EQ(model.themeRevision(), 1);
  EXPECT_EQ(model.themeNameExists("Dark"), true);
}

}  // namespace
}  // namespace orvane
