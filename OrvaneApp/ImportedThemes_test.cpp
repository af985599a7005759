/*
 * Drives a settings model and its theme catalogue through one imported theme's life: import,
 * refused second import, use as both halves of a light and dark pair, and deletion. The steps
 * share one model and one folder, so each relies on the state the step before left behind.
 */
#include "OrvaneApp/ImportedThemes.h"

#include <gtest/gtest.h>

#include "OrvaneApp/SettingsModel_test_util.h"
#include "OrvaneApp/ThemeCatalog_test_util.h"

namespace orvane {
namespace {

using theme_test::ThemeFolders;

TEST(ImportedThemesTest, TheModelImportsSelectsAndDeletesThroughTheCatalogue) {
  ThemeFolders folders({"Paper Light", "Paper Dark"});
  TestDefaults defaults;
  SettingsModelCallbacks callbacks;
  callbacks.themes = std::make_shared<ImportedThemes>(folders.imported);
  SettingsModel model(*defaults, callbacks);

  const auto source = folders.root / "Night.orvane";
  ThemeFolders::write(source, "font-size = 20\nbackground = #202020\nforeground = #e0e0e0\n");
  // With no name passed, the theme takes the source file's name, and the setting then holds the
  // installed copy's path, not the source's.
  ASSERT_TRUE(model.importTheme(source, std::nullopt)) << model.message();
  const auto installed = folders.imported / "Night.orvane";
  EXPECT_EQ(model.message(), "Imported Night.orvane.");
  EXPECT_EQ(model.effectiveTheme(), installed.string());
  EXPECT_TRUE(model.themeNameExists("NIGHT"));
  EXPECT_TRUE(model.themeNameExists("paper"));

  EXPECT_FALSE(model.importTheme(source, std::nullopt));
  EXPECT_EQ(model.message(), "A theme named Night already exists. Choose a different name.");

  // In use as one side of a pair: the default theme comes back first.
  ASSERT_TRUE(model.setValue("light:" + installed.string() + ",dark:" + installed.string(), "theme"))
      << model.errors().at("theme");
  // The entry must be read before the deletion; Night is the only imported theme, so it is at the
  // front.
  const ThemeCatalog::Entry entry = ThemeCatalog::entries(folders.imported).front();
  ASSERT_TRUE(model.deleteImportedTheme({entry.id, entry.name, entry.isImported}));
  EXPECT_EQ(model.message(), "Deleted Night.");
  EXPECT_FALSE(std::filesystem::exists(installed));
  EXPECT_TRUE(model.isAutomatic("theme"));
}

}  // namespace
}  // namespace orvane
