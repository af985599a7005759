/*
 * Runs one theme through import, selection, a refused second import and deletion, using a real
 * settings model over temporary folders; each step relies on the state left by the one before.
 */
#include "OrvaneApp/settings/model/ImportedThemes.h"

#include <gtest/gtest.h>

#include "OrvaneApp/settings/model/ImportedThemes_test_util.h"

namespace orvane {
namespace {

using theme_test::ThemeFolders;

TEST(ImportedThemesTest, TheModelImportsSelectsAndDeletesThroughTheCatalogue) {
  theme_test::ThemedModel themed({"Paper Light", "Paper Dark"});
  auto& [folders, defaults, model] = themed;
  const auto source = folders.root / "Night.orvane";
  ASSERT_TRUE(themed.importNight("font-size = 20\n")) << model.message();
  const auto installed = folders.imported / "Night.orvane";
  EXPECT_EQ(model.message(), "Imported Night.orvane.");
  EXPECT_EQ(model.effectiveTheme(), installed.string());
  EXPECT_TRUE(model.themeNameExists("NIGHT"));
  // No theme is called just "paper"; the included pair Paper Light and Paper Dark already takes
  // that name.
  EXPECT_TRUE(model.themeNameExists("paper"));

  EXPECT_FALSE(model.importTheme(source, std::nullopt));
  EXPECT_EQ(model.message(), "A theme named Night already exists. Choose a different name.");

  // In use as one side of a pair: the default theme comes back first.
  ASSERT_TRUE(model.setValue("light:" + installed.string() + ",dark:" + installed.string(), "theme"))
      << model.errors().at("theme");
  // The imported theme is expected ahead of the two included ones, so the first entry is Night.
  const ThemeCatalog::Entry entry = ThemeCatalog::entries(folders.imported).front();
  ASSERT_TRUE(model.deleteImportedTheme({entry.id, entry.name, entry.isImported}));
  EXPECT_EQ(model.message(), "Deleted Night.");
  EXPECT_FALSE(std::filesystem::exists(installed));
  EXPECT_TRUE(model.isAutomatic("theme"));
}

}  // namespace
}  // namespace orvane
