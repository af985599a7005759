/*
 * Exercises the theme catalogue through its static operations, on literal lists where a function
 * takes its input as arguments and on a temporary folder tree where it reads files. A ThemeFolders
 * redirects PLINKET_RESOURCES_DIR for as long as it lives, so it has to be built before the first
 * call that reads included themes. The catalogue's two caches outlast a test: the listing stays
 * separate because every fixture has a new root, the swatches because their test makes up new
 * names. The tables stream their input into the assertion, so a failure names its row.
 */
#include "OrvaneApp/settings/model/ThemeCatalog.h"

#include <gtest/gtest.h>

#include "OrvaneApp/settings/model/ThemeCatalog_test_util.h"

namespace orvane {
namespace {

using theme_test::ThemeFolders;
using Mode = ThemeCatalog::Mode;
using Selection = ThemeCatalog::Selection;

// Keeps the order of the list, so a comparison with the result checks the sorting as well as the
// contents.
std::vector<std::string> conceptNames(const std::vector<ThemeCatalog::Concept>& concepts) {
  std::vector<std::string> out;
  for (const auto& c : concepts) out.push_back(c.name);
  return out;
}

TEST(ThemeCatalogTest, ConceptsNeedBothVariantsAndFollowTheConceptOrder) {
  using Names = std::vector<std::string>;
  // Ink has no dark variant and is dropped. Zeta is outside conceptOrder, so it follows Paper.
  EXPECT_EQ(conceptNames(ThemeCatalog::concepts(
                {"Paper Light", "Paper Dark", "Ink Light", "Zeta Light", "Zeta Dark"})),
            (Names{"Paper", "Zeta"}));
  // " Light" and " Dark" would pair up under an empty base name, and no such concept may appear.
  // Alpha comes last despite its spelling, because System and Winter both have a place in
  // conceptOrder.
  EXPECT_EQ(conceptNames(ThemeCatalog::concepts({"Alpha Light", "Alpha Dark", "Winter Light", "Winter Dark",
                                                 "System Light", "System Dark", " Light", " Dark"})),
            (Names{"System", "Winter", "Alpha"}));
  // Outside the fixed order names sort as a file browser does.
  EXPECT_EQ(conceptNames(
                ThemeCatalog::concepts({"Theme 10 Light", "Theme 10 Dark", "theme 2 Light", "theme 2 Dark"})),
            (Names{"theme 2", "Theme 10"}));
}

TEST(ThemeCatalogTest, EntriesListImportedThenDefaultThenIncluded) {
  // The dot file is really written to the included folder, so its absence from both listings below
  // shows that such names are skipped.
  ThemeFolders folders({"Paper Light", ".hidden"});
  // The imported folder does not exist yet, since the fixture only sets its path. A missing folder
  // has to count as an empty one.
  EXPECT_EQ(
      ThemeCatalog::entries(folders.imported),
      (std::vector<ThemeCatalog::Entry>{{"", "Default", false}, {"Paper Light", "Paper Light", false}}));
  // Written out of order and with two names that must not be listed: the extension is matched by
  // exact case, so c.ORVANE is left out like notes.txt.
  for (auto name : {"b.orvane", "A.orvane", "notes.txt", "c.ORVANE"})
    ThemeFolders::write(folders.imported / name, "");
  EXPECT_EQ(ThemeCatalog::entries(folders.imported),
            (std::vector<ThemeCatalog::Entry>{{(folders.imported / "A.orvane").string(), "A", true},
                                              {(folders.imported / "b.orvane").string(), "b", true},
                                              {"", "Default", false},
                                              {"Paper Light", "Paper Light", false}}));
  // Imported files never enter the included names.
  EXPECT_EQ(ThemeCatalog::names(), std::vector<std::string>{"Paper Light"});
}

TEST(ThemeCatalogTest, IncludedListingIsReadOncePerFolder) {
  ThemeFolders folders({"Ink Light", "Ink Dark"});
  EXPECT_EQ(conceptNames(ThemeCatalog::concepts()), std::vector<std::string>{"Ink"});
  // Added after the listing was read. A second read of the folder would give three names, so the
  // size of two below proves the cached one was used.
  ThemeFolders::write(folders.included / "Late Light", "");
  EXPECT_EQ(ThemeCatalog::names().size(), 2u);
  // The changed folder path is what makes the catalogue read again. This fixture is destroyed
  // before the first one, which puts the variable back in the right order.
  ThemeFolders other({"Forge Light", "Forge Dark"});
  EXPECT_EQ(conceptNames(ThemeCatalog::concepts()), std::vector<std::string>{"Forge"});
}

TEST(ThemeCatalogTest, ValuesAndSelections) {
  const std::vector<ThemeCatalog::Concept> concepts = {{"Paper"}};
  const ThemeCatalog::Concept paper{"Paper"};
  EXPECT_EQ(ThemeCatalog::value(paper, Mode::system), "light:Paper Light,dark:Paper Dark");
  EXPECT_EQ(ThemeCatalog::value(paper, Mode::light), "Paper Light");
  EXPECT_EQ(ThemeCatalog::value(paper, Mode::dark), "Paper Dark");

  const std::vector<ThemeCatalog::Entry> imported = {{"/t/Mine.orvane", "Mine", true}};
  // Solo and Other are included but belong to no concept, which is what separates the missing and
  // pair rows below.
  const std::vector<std::string> bundled = {"Paper Dark", "Paper Light", "Solo", "Other"};
  struct Case {
    std::string_view value;
    Selection selection;
  };
  // A pair that matches a concept is reported as that concept, whichever side comes first and
  // whether ':' or '=' is used. Solo alone is missing although it is included, because a single
  // value must be a concept's variant or an imported theme. As one side of a pair it is accepted.
  // Gone is in no list, so the whole value becomes missing, not just that side.
  const Case cases[] = {
      {"light:Paper Light,dark:Paper Dark", Selection::ofConcept("Paper", Mode::system)},
      {"Paper Dark", Selection::ofConcept("Paper", Mode::dark)},
      {" Paper Light\t", Selection::ofConcept("Paper", Mode::light)},
      {"dark = Paper Dark , light = Paper Light", Selection::ofConcept("Paper", Mode::system)},
      {"", Selection{}},
      {"   ", Selection{}},
      {"/t/Mine.orvane", Selection::ofImported("/t/Mine.orvane")},
      {"Solo", Selection::ofMissing("Solo")},
      {"light:Solo,dark:/t/Mine.orvane", Selection::ofPair("Solo", "/t/Mine.orvane")},
      {"light:Solo,dark:Gone", Selection::ofMissing("light:Solo,dark:Gone")},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ThemeCatalog::selection(c.value, concepts, imported, bundled), c.selection) << c.value;
}

TEST(ThemeCatalogTest, SelectedNamesAndPairs) {
  using Names = std::optional<std::vector<std::string>>;
  struct Case {
    std::string_view value;
    Names names;
  };
  // An empty value is well formed and names nothing, which differs from the nullopt of a malformed
  // one. Repeated keys are allowed and keep their order, so three parts give A, B, C. One bad part
  // (empty, blank name, unknown key or no key beside a comma) rejects the whole value.
  const Case cases[] = {
      {"A\"B", std::nullopt},
      {"", Names{std::vector<std::string>{}}},
      {"  Paper Dark ", Names{{"Paper Dark"}}},
      {"light:A,dark:B,light:C", Names{{"A", "B", "C"}}},
      {"light:A", Names{{"A"}}},
      {"light:A,,dark:B", std::nullopt},
      {"mode:A", std::nullopt},
      {"light:   ", std::nullopt},
      {"A,B", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(ThemeCatalog::selectedNames(c.value), c.names) << c.value;

  using Pair = std::optional<ThemeCatalog::Pair>;
  EXPECT_EQ(ThemeCatalog::pair("light:A,dark:B"), (Pair{{"A", "B"}}));
  EXPECT_EQ(ThemeCatalog::pair("dark=B, light=A"), (Pair{{"A", "B"}}));
  // Stricter than selectedNames: there must be exactly one light and one dark side, so the
  // three-part value accepted above is refused here.
  for (auto bad : {"light:A,light:B", "light:A,dark:B,light:C", "light:A,dark:", "light:A,dark:\"B\"", "A"})
    EXPECT_EQ(ThemeCatalog::pair(bad), std::nullopt) << bad;
}

TEST(ThemeCatalogTest, NamesAreCheckedAndComparedFolded) {
  // The last name hides a zero width space, which a user could not see. A tab is refused inside a
  // name, while blanks and line ends around it are trimmed first, as the next check shows.
  for (auto bad : {"", "   ", ".", "..", "a/b", "a:b", "a,b", "a=b", "a\"b", "a\tb", "a\u200bb"})
    EXPECT_FALSE(ThemeCatalog::validName(bad)) << bad;
  EXPECT_TRUE(ThemeCatalog::validName("  My Theme \n"));
  EXPECT_TRUE(ThemeCatalog::sameName("Café", "CAFE"));
  EXPECT_FALSE(ThemeCatalog::sameName("Cafe", "Caf"));

  ThemeFolders folders({"Paper Light", "Paper Dark"});
  ThemeFolders::write(folders.imported / "Résumé.orvane", "");
  // No file is called "paper"; it is taken as the base name of the two variants. "resume" meets
  // the imported file once accents, case and extension are put aside.
  for (auto taken : {"default", "DEFAULT", "paper", "paper dark", "resume"})
    EXPECT_TRUE(ThemeCatalog::nameExists(taken, folders.imported)) << taken;
  EXPECT_FALSE(ThemeCatalog::nameExists("Fresh", folders.imported));
  // A pair is known when both sides are, and the sides may mix an included name with an imported
  // path.
  EXPECT_TRUE(ThemeCatalog::isKnown("light:Paper Light,dark:" + (folders.imported / "Résumé.orvane").string(),
                                    folders.imported));
  EXPECT_TRUE(ThemeCatalog::isKnown("", folders.imported));
  // A concept's base name is reserved for nameExists but is no theme value by itself.
  EXPECT_FALSE(ThemeCatalog::isKnown("Paper", folders.imported));
  EXPECT_FALSE(ThemeCatalog::isKnown("light:Paper Light,,", folders.imported));
}

TEST(ThemeCatalogTest, SwatchesReadThePreviewColours) {
  const std::string base(theme_test::kColors);
  const std::string longText(300, 'x');
  struct Case {
    std::string text;
    std::optional<ThemeCatalog::Swatch> swatch;
  };
  // Accents follow the palette index, not the line order, so 2 written before 1 still gives blue,
  // then green. Index 0 and an entry without a colour are passed over. The last description wins,
  // with its key in any case and the control character removed, and 300 characters are cut to 200.
  // An empty background keeps the earlier one. A missing foreground or a byte that is not UTF-8
  // gives no swatch at all.
  const Case cases[] = {
      {base + "palette = 3=#ff0000\npalette = 0=#000000\npalette = 3\n",
       ThemeCatalog::Swatch{"#101010", "#f0f0f0", {"#ff0000"}, std::nullopt, std::nullopt, std::nullopt}},
      {base + "# Description: Warm\n", ThemeCatalog::Swatch{"#101010", "#f0f0f0", {}, {}, {}, "Warm"}},
      {base + "# description: One\n#DESCRIPTION:  Two \x01\n",
       ThemeCatalog::Swatch{"#101010", "#f0f0f0", {}, {}, {}, "Two"}},
      {base + "# description: " + longText + "\n",
       ThemeCatalog::Swatch{"#101010", "#f0f0f0", {}, {}, {}, std::string(200, 'x')}},
      {base + "palette = 2=#00ff00\npalette = 1=#0000ff\nselection-background = #333333\ncursor-color = "
              "#ff00ff\n"
              "background =\n",
       ThemeCatalog::Swatch{
           "#101010", "#f0f0f0", {"#0000ff", "#00ff00"}, "#333333", "#ff00ff", std::nullopt}},
      {"background = #000000\r\nforeground = #ffffff\r\n",
       ThemeCatalog::Swatch{"#000000", "#ffffff", {}, {}, {}, std::nullopt}},
      {"background = #101010\n", std::nullopt},
      {base + "\xff\n", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(ThemeCatalog::swatchOfText(c.text), c.swatch) << c.text;
}

TEST(ThemeCatalogTest, IncludedSwatchesAreCachedOnceRead) {
  // The cache is the process's: each run of the test reads names of its own.
  static int run = 0;
  // The counter keeps names new when the test is repeated in one process, where an earlier run's
  // swatch would still be cached.
  const std::string cached = "Cached Swatch " + std::to_string(++run) + " Light";
  const std::string missing = "Not There " + std::to_string(run);
  ThemeFolders folders({cached});
  EXPECT_EQ(ThemeCatalog::swatchNamed(missing), std::nullopt);
  EXPECT_EQ(ThemeCatalog::swatchNamed("../escape"), std::nullopt);
  ASSERT_TRUE(ThemeCatalog::swatchNamed(cached));
  // With the file gone, the next call can succeed only from the cache.
  std::filesystem::remove(folders.included / cached);
  EXPECT_TRUE(ThemeCatalog::swatchNamed(cached));
  // A failed read is tried again.
  ThemeFolders::write(folders.included / missing, theme_test::kColors);
  EXPECT_TRUE(ThemeCatalog::swatchNamed(missing));
}

TEST(ThemeCatalogTest, MatchingAndStepping) {
  const std::vector<std::string> names = {"a", "b", "c"};
  struct Case {
    std::string_view current;
    int direction;
    std::string_view next;
  };
  // Stepping stops at the ends instead of wrapping: "c" forward stays "c". A current name outside
  // the list enters at the first name going forward, and at the last for -1 or 0.
  const Case cases[] = {{"b", 1, "c"},  {"c", 1, "c"}, {"a", -1, "a"},
                        {"x", -1, "c"}, {"x", 1, "a"}, {"x", 0, "c"}};
  for (const auto& c : cases)
    EXPECT_EQ(ThemeCatalog::adjacent(names, c.current, c.direction), std::string(c.next))
        << c.current << c.direction;
  EXPECT_EQ(ThemeCatalog::adjacent({}, "a", 1), std::nullopt);

  const std::vector<std::string> themes = {"Café Dark", "Paper", "CAFE"};
  EXPECT_EQ(ThemeCatalog::matching(themes, "  \n"), themes);
  // The query is trimmed, folded and found anywhere in a name; matches keep their list order.
  EXPECT_EQ(ThemeCatalog::matching(themes, " cafe "), (std::vector<std::string>{"Café Dark", "CAFE"}));
  EXPECT_EQ(ThemeCatalog::matching(themes, "zzz"), std::vector<std::string>{});
}

// Names sort as a file browser lists them: digits by their value, case
// and accents only where nothing else differs.
TEST(ThemeCatalogTest, StandardOrderReadsNumbersAndIgnoresCase) {
  // Compared as plain text, "Theme 10" would come before "Theme 2", since '1' is less than '2'.
  std::vector<std::string> names = {"Theme 10", "theme 2", "Zenburn", "Café", "Theme 2", "cafe"};
  ThemeCatalog::sortStandard(names);
  EXPECT_EQ(names, (std::vector<std::string>{"cafe", "Café", "theme 2", "Theme 2", "Theme 10", "Zenburn"}));
}

TEST(ThemeCatalogTest, ModesAndFolders) {
  EXPECT_EQ(ThemeCatalog::modeNamed("dark"), Mode::dark);
  // Raw values are matched by exact case, unlike theme names.
  EXPECT_EQ(ThemeCatalog::modeNamed("Dark"), std::nullopt);
  EXPECT_EQ(ThemeCatalog::title(Mode::system), "Follow System");
  ThemeFolders folders;
  EXPECT_EQ(ThemeCatalog::bundledDirectory(), folders.root / "resources" / "themes");
  EXPECT_EQ(ThemeCatalog::colorKeys().size(), 7u);
}

}  // namespace
}  // namespace orvane
