/*
 * Each test builds its own ThemeFolders and runs the real imports or export against them. Results
 * are checked three ways: by failure kind, by the sentence shown to the user, and by the files
 * left on disk. The cases together pin down name folding, the filtering of settings, replacement
 * and the key order of an export.
 */
#include "OrvaneApp/settings/model/ThemeFiles.h"

#include <gtest/gtest.h>

#include "OrvaneApp/settings/model/ThemeCatalog_test_util.h"

namespace orvane {
namespace {

using theme_test::ThemeFolders;
using Kind = ThemeFiles::Failure::Kind;

// Success becomes an empty optional, which equals no kind, so an unexpected success fails the
// comparison instead of reading an error that is not there. The open parameter type lets both
// import results through.
std::optional<Kind> failureOf(const auto& result) {
  if (result) return std::nullopt;
  return result.error().kind;
}

TEST(ThemeFilesTest, FileImportTakesTheFileNameAndNeverReplaces) {
  ThemeFolders folders({"Paper Light", "Paper Dark"});
  const auto source = folders.included / "Paper Dark";
  // With no name given the theme takes the source's own name, which already belongs to the
  // included theme.
  auto taken = ThemeFiles::importFile(source, folders.imported, std::nullopt);
  ASSERT_FALSE(taken);
  EXPECT_EQ(taken.error().errorDescription(),
            "A theme named Paper Dark already exists. Choose a different name.");

  // The blanks and the line break must be gone from both the check and the file name.
  auto renamed = ThemeFiles::importFile(source, folders.imported, std::string("  Night\n"));
  ASSERT_TRUE(renamed) << renamed.error().errorDescription();
  EXPECT_EQ(*renamed, folders.imported / "Night.orvane");
  // Differs only in case from the Night written just above, so it shows that clashes ignore case.
  EXPECT_EQ(failureOf(ThemeFiles::importFile(source, folders.imported, std::string("night"))),
            Kind::nameExists);
  EXPECT_EQ(failureOf(ThemeFiles::importFile(source, folders.imported, std::string("a/b"))),
            Kind::invalidName);

  // The name "gone" is valid and free, so the import gets as far as reading. The sentence is the
  // reader's own, carried through Kind::other.
  auto missing = ThemeFiles::importFile(folders.root / "gone.orvane", folders.imported, std::nullopt);
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().errorDescription(), "The file is not a settings or theme file in UTF-8 text.");
}

TEST(ThemeFilesTest, ImportKeepsOnlyColourSettingsInOrder) {
  ThemeFolders folders;
  const auto source = folders.root / "Mixed.orvane";
  // Colour lines stand between other settings and out of the export order. The expected text keeps
  // foreground, palette, background as in the source, because an import filters but does not sort.
  ThemeFolders::write(source,
                      "font-size = 13\nforeground = #eeeeee\nfont-family = Mono\npalette = 2=#00ff00\n"
                      "command = /bin/false\nshell.path = \"/bin/sh\"\nbackground = #111111\n");
  auto written = ThemeFiles::importFile(source, folders.imported, std::nullopt);
  ASSERT_TRUE(written) << written.error().errorDescription();
  EXPECT_EQ(*written, folders.imported / "Mixed.orvane");
  EXPECT_EQ(ThemeFolders::read(*written),
            "# Orvane settings and theme\nforeground = #eeeeee\npalette = 2=#00ff00\nbackground = #111111\n");
}

TEST(ThemeFilesTest, TextImportRefusesWhatTheEngineCannotRead) {
  ThemeFolders folders;
  struct Case {
    std::string_view text;
    Kind kind;
  };
  // The first three hold no colour key at all. The line without an equals sign fails in parsing,
  // and an empty background is refused before the good foreground is reached. The others parse but
  // fail validation, such as palette index 300.
  const Case cases[] = {
      {"# only a comment\n\n", Kind::invalidTheme},
      {"font-size = 13\n", Kind::invalidTheme},
      {"command = /bin/false\ninitial-command = /bin/false\nshortcut.new-tab = []\n", Kind::invalidTheme},
      {"background #000000\n", Kind::invalidContents},
      {"background =\nforeground = #ffffff\n", Kind::invalidContents},
      {"background = nonsense\n", Kind::invalidTheme},
      {"palette = 300=#000000\n", Kind::invalidTheme},
      {"background = #000000\r\r\n", Kind::invalidTheme},
  };
  for (const auto& c : cases) {
    auto result = ThemeFiles::importText(c.text, "Broken", folders.imported, false);
    EXPECT_EQ(failureOf(result), c.kind) << c.text;
  }
  // All cases share one name, so this single check after the loop covers every one of them.
  EXPECT_FALSE(std::filesystem::exists(folders.imported / "Broken.orvane"));
  EXPECT_EQ(ThemeFiles::Failure{Kind::invalidTheme}.errorDescription(),
            "The theme contains an invalid color setting.");
}

TEST(ThemeFilesTest, TextImportNamesAndReplacement) {
  ThemeFolders folders({"Paper Light", "Paper Dark"});
  const std::string text(theme_test::kColors);
  // A name can be taken without a file of just that name: the folder holds Paper Light and Paper
  // Dark, yet "paper" clashes. Nothing has been imported yet, so asking to replace must fail with
  // the other sentence.
  for (auto name : {"Default", "default", "paper"}) {
    auto plain = ThemeFiles::importText(text, name, folders.imported, false);
    EXPECT_EQ(failureOf(plain), Kind::nameExists) << name;
    auto replacing = ThemeFiles::importText(text, name, folders.imported, true);
    ASSERT_FALSE(replacing) << name;
    EXPECT_EQ(replacing.error().errorDescription(),
              std::string(name) +
                  " is an included theme. Only an imported theme can be replaced; choose another name.");
  }

  // Stored in lower case first, so that the later "Mine" is a clash by case alone and its
  // replacement changes the file name.
  ASSERT_TRUE(ThemeFiles::importText(text, "mine", folders.imported, false));
  EXPECT_EQ(failureOf(ThemeFiles::importText(text, "Mine", folders.imported, false)), Kind::nameExists);
  auto replaced = ThemeFiles::importText("background = #000000\nforeground = #ffffff\n", " Mine ",
                                         folders.imported, true);
  ASSERT_TRUE(replaced) << replaced.error().errorDescription();
  EXPECT_EQ(*replaced, (ThemeFiles::Imported{folders.imported / "Mine.orvane", true}));
  EXPECT_TRUE(std::filesystem::exists(folders.imported / "Mine.orvane"));
  // Linux file systems keep names apart by case: the old file goes.
  EXPECT_FALSE(std::filesystem::exists(folders.imported / "mine.orvane"));

  // Asking to replace a name nobody has is a plain import and must not claim a replacement.
  auto fresh = ThemeFiles::importText(text, "Brand New", folders.imported, true);
  ASSERT_TRUE(fresh);
  EXPECT_FALSE(fresh->replaced);
}

TEST(ThemeFilesTest, ExportWritesColoursInTheExportOrder) {
  ThemeFolders folders;
  // A failed ASSERT leaves the test early, so the handle is freed by a destructor. It also shows
  // that the export leaves ownership with the caller.
  struct Owned {
    plinket_config_t handle = plinket_config_new();
    ~Owned() { plinket_config_free(handle); }
  } owned;
  plinket_config_t config = owned.handle;
  ASSERT_TRUE(config);
  // Palette is applied first but must be written last, so the order in the file can only come from
  // exportOrder.
  for (auto [key, value] : {std::pair{"palette", "1=#ff0000"},
                            {"palette", "2=#00ff00"},
                            {"cursor-color", "#123456"},
                            {"foreground", "#eeeeee"},
                            {"background", "#111111"}})
    ASSERT_TRUE(zindle_config_apply_setting(config, key, value)) << key;
  const auto destination = folders.root / "Out.orvane";
  ASSERT_TRUE(ThemeFiles::exportTheme(config, destination));
  const std::string text = ThemeFolders::read(destination);
  const auto cursor = text.find("cursor-color = #123456\n");
  const auto first = text.find("palette = ");
  EXPECT_TRUE(text.starts_with("# Orvane settings and theme\nbackground = #111111\nforeground = #eeeeee\n"))
      << text;
  ASSERT_NE(cursor, std::string::npos);
  ASSERT_NE(first, std::string::npos) << text;
  EXPECT_LT(cursor, first) << text;
  // One line per palette entry the engine reports.
  EXPECT_NE(text.find("palette = 2=#00ff00\npalette = 3="), std::string::npos);

  // The same configuration is exported again, this time to a name the writer refuses; its sentence
  // must arrive unchanged.
  auto refused = ThemeFiles::exportTheme(config, folders.root / "Out.txt");
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().errorDescription(), "Use the .orvane extension.");
}

}  // namespace
}  // namespace orvane
