/*
 * Covers the parsing of the two padding keys, the number texts, and the rows and writes of a pane
 * on the fixture's settings model. Pane tests set a starting state with store, act on the pane,
 * then read single keys back with override. That separates what the pane wrote from the effective
 * values, which also include the engine's own defaults.
 */
#include "OrvaneApp/settings/panes/PaddingSettingsPane.h"

#include <gtest/gtest.h>

#include "OrvaneApp/settings/model/SettingsPanesModel_test_util.h"

namespace orvane {
namespace {

using Sides = PaddingSettingsPane::Sides;

TEST(PaddingSettingsPane, SidesReadFromBothKeys) {
  struct Case {
    SettingValues values;
    Sides sides;
  };
  // Starts from missing keys and moves on to malformed text: a lone number fills both sides, empty
  // pieces vanish, a third piece is ignored and an unreadable one counts as 0.
  const Case cases[] = {
      {{}, {0, 0, 0, 0}},
      {{{"window-padding-x", "10"}, {"window-padding-y", "10"}}, {10, 10, 10, 10}},
      {{{"window-padding-x", "4,8"}}, {4, 8, 0, 0}},
      {{{"window-padding-x", "4,"}}, {4, 4, 0, 0}},
      {{{"window-padding-y", "3,5,7"}}, {0, 0, 3, 5}},
      {{{"window-padding-y", " 2.5\t, x "}}, {0, 0, 2.5, 0}},
      {{{"window-padding-x", ","}}, {0, 0, 0, 0}},
      {{{"window-padding-x", "1e1,0x10"}}, {10, 0, 0, 0}},
  };
  for (const auto& c : cases) EXPECT_EQ(PaddingSettingsPane::sides(c.values), c.sides);
  EXPECT_TRUE(PaddingSettingsPane::equal({10, 10, 10, 10}));
  EXPECT_FALSE(PaddingSettingsPane::equal({4, 8, 4, 4}));
}

TEST(PaddingSettingsPane, NumberTexts) {
  EXPECT_EQ(PaddingSettingsPane::whole(12), "12");
  EXPECT_EQ(PaddingSettingsPane::whole(2.5), "2");  // as "%.0f" rounds a tie
  EXPECT_EQ(PaddingSettingsPane::whole(3.7), "4");
  EXPECT_EQ(PaddingSettingsPane::sideText(2.5), "2.5");
  EXPECT_EQ(PaddingSettingsPane::sideText(10), "10");
  EXPECT_EQ(PaddingSettingsPane::valueText(0, "en_US"), "0 pt");
  EXPECT_EQ(PaddingSettingsPane::valueText(2.5, "de_DE"), "2,5 pt");
  // 1.125 is exact in binary, so this is a true tie at two digits, and it goes to the even 1.12.
  EXPECT_EQ(PaddingSettingsPane::valueText(1.125, "en_US"), "1.12 pt");
}

struct PaddingPaneTest : panes_test::PanesFixture, ::testing::Test {
  PaddingSettingsPane pane{*settings};
  // nullopt leaves the key without an override, so the engine's value applies. A failed ASSERT
  // ends just this helper, not the test that called it.
  void store(std::optional<std::string> x, std::optional<std::string> y) {
    ASSERT_TRUE(settings->update({{"window-padding-x", x}, {"window-padding-y", y}}));
  }
  // nullopt says that the key has no override at all, which the effective values could not show.
  std::optional<std::string> override(std::string_view key) const {
    const auto found = settings->overrides().find(key);
    if (found == settings->overrides().end()) return std::nullopt;
    return found->second;
  }
};

TEST_F(PaddingPaneTest, EqualSidesShowOneRowAndWriteBothKeys) {
  store("10", "10");
  EXPECT_TRUE(pane.equalPadding());
  auto rows = pane.rows();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].label, "All sides");
  EXPECT_EQ(rows[0].value, 10);
  EXPECT_EQ(rows[0].maximum, 64);
  EXPECT_EQ(rows[0].accessibilityLabel, "All sides padding in points");
  pane.slide(std::nullopt, 12);
  EXPECT_EQ(override("window-padding-x"), "12");
  EXPECT_EQ(override("window-padding-y"), "12");

  // "10,10" and "10" differ as text but parse to the same numbers, and equality is judged on the
  // numbers.
  store("10,10", "10");
  EXPECT_EQ(pane.rows().size(), 1u);
}

TEST_F(PaddingPaneTest, UnequalSidesShowFourRowsAndWriteOnePair) {
  // Only x is overridden, so finding y still without an override after the first slide shows that
  // a move on the right side writes one key.
  store("4,8", std::nullopt);
  EXPECT_FALSE(pane.equalPadding());
  const auto rows = pane.rows();
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[1].label, "Right");
  EXPECT_EQ(rows[1].value, 8);
  EXPECT_EQ(rows[3].accessibilityLabel, "Bottom padding in points");
  pane.slide(1, 6);
  EXPECT_EQ(override("window-padding-x"), "4,6");
  EXPECT_EQ(override("window-padding-y"), std::nullopt);

  // The other pair is written as the engine holds it.
  const auto before = PaddingSettingsPane::sides(settings->values());
  pane.slide(2, 7);
  // Side 2 is the top, so the pair is 7 followed by the bottom as it stood before the move. That
  // number comes from the effective values, since y had no override to read.
  EXPECT_EQ(override("window-padding-y"), "7," + PaddingSettingsPane::sideText(before[3]));
  EXPECT_EQ(override("window-padding-x"), "4,6");
}

TEST_F(PaddingPaneTest, TheSwitchSplitsOrJoinsTheSides) {
  store(std::nullopt, std::nullopt);  // the engine's default: the same on every side
  EXPECT_TRUE(pane.equalPadding());
  // The expected number is taken from the model, so the test does not depend on what the engine's
  // default is.
  EXPECT_EQ(pane.rows()[0].value, PaddingSettingsPane::sides(settings->values())[0]);

  pane.setEqualPadding(false);
  EXPECT_FALSE(pane.equalPadding());
  // Four rows although the sides are still equal: the switch alone splits them.
  EXPECT_EQ(pane.rows().size(), 4u);
  EXPECT_TRUE(settings->overrides().empty()) << "turning it off writes nothing";

  store("4,8", "2");
  // The sides are 4, 8, 2 and 2 at this point, and the left 4 goes to both keys.
  pane.setEqualPadding(true);
  EXPECT_EQ(override("window-padding-x"), "4");
  EXPECT_EQ(override("window-padding-y"), "4");
  EXPECT_TRUE(pane.equalPadding());

  // 100 and 4 differ, so four rows are back even with the switch on, and the largest side lifts
  // the maximum from 64 to 100.
  store("100", "4");
  EXPECT_EQ(pane.rows()[0].maximum, 100);
}

}  // namespace
}  // namespace orvane
