/*
 * Pins down the settings search table and the search over it: the order and uniqueness of its
 * entries, the values derived from them, text folding, ranking, and the navigation model's use of
 * the search. The tests run against the real table, not a fixture, so adding, moving or retitling
 * an entry can require new expectations here. Results are mostly reduced to their ids, which keeps
 * a comparison sensitive to rank as well as to membership.
 */
#include "OrvaneApp/settings/model/SettingsPresentation.h"

#include <gtest/gtest.h>

#include <set>

#include "OrvaneApp/settings/model/SettingSpec.h"
#include "OrvaneApp/settings/model/ShortcutAction.h"

namespace orvane {
namespace {

// Keeps the order of the input, so comparing two id lists compares ranking too.
std::vector<std::string> ids(const std::vector<SettingsTarget>& targets) {
  std::vector<std::string> out;
  for (const auto& t : targets) out.push_back(t.id);
  return out;
}

// The clamp matters because resize would otherwise grow a short result with empty strings: 3
// matches with a count of 5 stay 3.
std::vector<std::string> firstIds(std::string_view query, size_t count) {
  auto all = ids(SettingsPresentation::matches(query));
  all.resize(std::min(all.size(), count));
  return all;
}

TEST(SettingsPresentationTest, TableIsUniqueOrderedByPageAndCoversTheCatalogue) {
  const auto& table = SettingsPresentation::targets();
  EXPECT_EQ(table.size(), 154u);
  std::set<std::string> seen;
  std::set<std::string> keys;
  for (const auto& t : table) {
    EXPECT_TRUE(seen.insert(t.id).second) << t.id;
    keys.insert(t.keys.begin(), t.keys.end());
  }
  // Ties the table to the catalogue: a setting whose id is among no target's keys cannot be found
  // by search, and its id is printed here.
  for (const auto& spec : SettingSpec::all()) EXPECT_TRUE(keys.contains(spec.id)) << spec.id;
  auto pages = SettingsDestinations::allCases();
  // Gives the page's place in the sidebar order as an iterator. A destination absent from the list
  // yields end(), which compares as later than any listed page.
  auto page = [&](const SettingsTarget& t) { return std::find(pages.begin(), pages.end(), t.destination()); };
  // Comparing neighbours is enough to prove the whole table sorted by page; equality is allowed
  // because a page holds several targets.
  for (size_t i = 1; i < table.size(); ++i) EXPECT_LE(page(table[i - 1]), page(table[i])) << table[i].id;

  // Position of an id in the table. An unknown id gives the table's size, 154, so it fails the
  // check below wherever it stands on the left side.
  auto at = [&](std::string_view id) {
    return std::find_if(table.begin(), table.end(), [&](const auto& t) { return t.id == id; }) -
           table.begin();
  };
  std::vector<std::string_view> expectedOrder = {"themes",
                                                 "theme-delete",
                                                 "font-family",
                                                 "section-textOptions",
                                                 "font-variations",
                                                 "alpha-blending",
                                                 "minimum-contrast",
                                                 "cursor-style",
                                                 "cursor-opacity",
                                                 "layout.chrome-width",
                                                 "window-theme",
                                                 "focus.cycle-window",
                                                 "padding",
                                                 "restore-output",
                                                 "window-padding-balance",
                                                 "macos-option-as-alt",
                                                 "scrollback-limit",
                                                 "notifications.enabled",
                                                 "notifications.event.program-request",
                                                 "notifications.event.bell",
                                                 "notifications.duration",
                                                 "notifications.test",
                                                 "launcher-1",
                                                 "launcher-10",
                                                 "agents.install",
                                                 "automation.open",
                                                 "dock-icon",
                                                 "settings-reset",
                                                 "about",
                                                 "credits"};
  // Checks relative order only, so new targets may be added between two of these landmarks without
  // touching the list.
  for (size_t i = 1; i < expectedOrder.size(); ++i)
    EXPECT_LT(at(expectedOrder[i - 1]), at(expectedOrder[i])) << expectedOrder[i];
}

TEST(SettingsPresentationTest, TargetsAndTheirDerivedValues) {
  auto themes = SettingsPresentation::target("themes");
  EXPECT_EQ(themes.title, "Available themes");
  EXPECT_EQ(themes.keys.back(), "theme");
  EXPECT_EQ(SettingsPresentation::target("section-textOptions").path(), "Text & Cursor › More text options");
  EXPECT_EQ(SettingsPresentation::target("padding").path(), "Terminal › Padding");
  EXPECT_TRUE(SettingsPresentation::target("font-weight").needsTextOptions());
  EXPECT_FALSE(SettingsPresentation::target("font-family").needsTextOptions());
  EXPECT_TRUE(SettingsPresentation::target("font-variations").isConditional());

  // The key is "shortcut." plus the raw value, here "shortcut.launcher-1". It serves as the
  // target's id and its one key, and is distinct from the target "launcher-1", which is the
  // launcher itself.
  auto key = shortcutActionSettingsKey(ShortcutAction::launcher1);
  auto shortcut = SettingsPresentation::target(key);
  EXPECT_EQ(shortcut.keys, std::vector<std::string>{key});
  EXPECT_EQ(shortcut.section, SettingsSection::shortcuts);
  EXPECT_EQ(shortcut.help, "Change keyboard shortcuts for Launchers.");
  auto scrollback = SettingsPresentation::target("scrollback-limit");
  EXPECT_EQ(scrollback.section, SettingsSection::scrollback);
  EXPECT_EQ(scrollback.aliases, (std::vector<std::string>{"history", "memory", "MB", "megabytes"}));
}

TEST(SettingsPresentationTest, NormalizingFoldsCaseAndAccentsOnly) {
  EXPECT_EQ(SettingsPresentation::normalized("THÈME"), "theme");
  EXPECT_EQ(SettingsPresentation::normalized("Width, 80 cols!"), "width, 80 cols!");
  // Both spaces survive: folding does not collapse whitespace.
  EXPECT_EQ(SettingsPresentation::normalized("Ärger  Öl"), "arger  ol");
}

TEST(SettingsPresentationTest, SearchRanksTitleThenWordsThenHelp) {
  EXPECT_TRUE(SettingsPresentation::matches("").empty());
  EXPECT_TRUE(SettingsPresentation::matches(" \t\n ").empty());
  // One word that occurs nowhere empties the result, even though "theme" alone has matches.
  EXPECT_TRUE(SettingsPresentation::matches("theme zzqx").empty());
  EXPECT_EQ(ids(SettingsPresentation::matches("THÈME")), ids(SettingsPresentation::matches("theme")));
  // Word order in the query must not affect the ranking, so the full lists are compared, not just
  // the first hit.
  EXPECT_EQ(ids(SettingsPresentation::matches("icon dock")), ids(SettingsPresentation::matches("dock icon")));
  EXPECT_EQ(firstIds("dock icon", 1), std::vector<std::string>{"dock-icon"});
  EXPECT_EQ(ids(SettingsPresentation::matches("margins")),
            (std::vector<std::string>{"layout.chrome-width", "padding"}));

  auto notifications = ids(SettingsPresentation::matches("notifications"));
  auto position = [&](std::string_view id) {
    return std::find(notifications.begin(), notifications.end(), id) - notifications.begin();
  };
  EXPECT_EQ(notifications.front(), "notifications.enabled");
  EXPECT_LT(position("notifications.enabled"), position("notifications.delivery"));        // title before key
  EXPECT_LT(position("notifications.delivery"), position("notifications.permission"));  // key before path

  // Words match as substrings, so "#1" also finds "#10". Each of the two launchers has a launcher
  // target and a shortcut target, which makes the four expected here.
  auto launcher = SettingsPresentation::matches("launcher #1");
  // An assertion that ends the test, since the iterator begin() + 4 below is valid only with four
  // results or more.
  ASSERT_GE(launcher.size(), 4u);
  EXPECT_EQ(ids({launcher.begin(), launcher.begin() + 4}),
            (std::vector<std::string>{"launcher-1", "launcher-10",
                                      shortcutActionSettingsKey(ShortcutAction::launcher1),
                                      shortcutActionSettingsKey(ShortcutAction::launcher10)}));
}

// No search function is passed in, so the result shows that the navigation model falls back to
// this table.
TEST(SettingsPresentationTest, NavigationSearchesTheTableByDefault) {
  SettingsNavigation navigation{SettingsDestination::themes};
  navigation.setQuery("margins");
  EXPECT_EQ(ids(navigation.results()), (std::vector<std::string>{"layout.chrome-width", "padding"}));
}

}  // namespace
}  // namespace orvane
