/*
 * Drives a SettingsNavigation through a small fixed table instead of the window's own search. The
 * tests cover blank queries, the limits of the highlight, where each kind of target is revealed,
 * and which changes reach an observer.
 */
#include "OrvaneApp/settings/model/SettingsNavigation.h"

#include <gtest/gtest.h>

namespace orvane {
namespace {

struct SettingsNavigationTest : ::testing::Test {
  // Declared before `navigation`, whose search reads it through `this`. The tests pick entries by
  // position: 0 is anchored at itself, 1 depends on hasVariations, and 2 is sent to the anchor
  // "themes".
  std::vector<SettingsTarget> table = {
      {"cursor-style", "Style", SettingsSection::cursor},
      {"font-variations", "Font variations", SettingsSection::textOptions},
      {"theme-delete", "Delete theme", SettingsSection::themes},
  };
  // Everything matches "all", nothing matches anything else.
  SettingsNavigation navigation{SettingsDestination::themes, [this](std::string_view q) {
                                  return q == "all" ? table : std::vector<SettingsTarget>{};
                                }};
};

TEST_F(SettingsNavigationTest, BlankQueriesAreNoSearch) {
  navigation.setQuery(" \n\t ");
  EXPECT_FALSE(navigation.searching());
  EXPECT_TRUE(navigation.clearSearch());  // the blank text still goes
  EXPECT_EQ(navigation.query(), "");
  EXPECT_FALSE(navigation.clearSearch());
}

TEST_F(SettingsNavigationTest, MovingNeverWraps) {
  // No results here, so the step down is held at 0 rather than ending at -1.
  navigation.setQuery("nothing");
  navigation.moveResult(1);
  EXPECT_EQ(navigation.selectedResult(), 0);
  navigation.setQuery("all");
  navigation.moveResult(-1);
  EXPECT_EQ(navigation.selectedResult(), 0);
  // Five steps over three results: 1, 2, and then 2 again for the rest.
  for (int i = 0; i < 5; ++i) navigation.moveResult(1);
  EXPECT_EQ(navigation.selectedResult(), 2);
  EXPECT_TRUE(navigation.clearSearch());
  EXPECT_EQ(navigation.selectedResult(), 0);
}

TEST_F(SettingsNavigationTest, ActivatingRevealsTheTargetOnItsPage) {
  navigation.setQuery("all");
  navigation.activate(table[0], false);
  EXPECT_EQ(navigation.query(), "");
  EXPECT_EQ(navigation.destination(), SettingsDestination::textAndCursor);
  ASSERT_TRUE(navigation.reveal());
  EXPECT_EQ(navigation.reveal()->anchorID, "cursor-style");
  EXPECT_FALSE(navigation.reveal()->textOptions);
  const auto first = navigation.reveal()->token;

  // Its row is absent without variations, so the anchor falls back to the section and an
  // explanation comes along.
  navigation.activate(table[1], false);
  EXPECT_NE(navigation.reveal()->token, first);
  EXPECT_EQ(navigation.reveal()->anchorID, "section-textOptions");
  EXPECT_EQ(navigation.reveal()->explanation, SettingsNavigation::noVariationsExplanation);
  EXPECT_TRUE(navigation.reveal()->textOptions);
  // With variations the same target is its own anchor and needs no explanation.
  navigation.activate(table[1], true);
  EXPECT_EQ(navigation.reveal()->anchorID, "font-variations");
  EXPECT_EQ(navigation.reveal()->explanation, std::nullopt);

  navigation.activate(table[2], false);
  EXPECT_EQ(navigation.reveal()->anchorID, "themes");
  EXPECT_EQ(navigation.reveal()->targetID, "theme-delete");

  // Choosing a page by hand drops the pending reveal.
  navigation.select(SettingsDestination::general);
  EXPECT_EQ(navigation.reveal(), std::nullopt);
  EXPECT_EQ(navigation.destination(), SettingsDestination::general);
  EXPECT_EQ(table[0].path(), "Text & Cursor › Cursor");
}

TEST_F(SettingsNavigationTest, ObserversHearEveryPublishedChange) {
  int heard = 0;
  const auto token = navigation.addObserver([&] { ++heard; });
  navigation.setQuery("all");
  navigation.requestFocus();
  navigation.setScrollbackDraft("1.5");
  navigation.scrollbackDraftBytes = "1500000";  // not published
  // One each for the query, the focus request and the draft. scrollbackDraftBytes is a plain
  // public field, so assigning it tells nobody.
  EXPECT_EQ(heard, 3);
  navigation.removeObserver(token);
  // This would notify too, but the observer is gone, so the count stays at 3.
  navigation.select(SettingsDestination::about);
  EXPECT_EQ(heard, 3);
  EXPECT_EQ(navigation.focusRequest(), 1);
}

}  // namespace
}  // namespace orvane
