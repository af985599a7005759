/*
 * Tests the terminal and preview panes over one shared settings model. The texts are compared
 * whole, typed widths run through a table of cases, and the stepper is tried at both ends. The
 * number of recorded host changes shows whether a write was really stored or skipped.
 */
#include "OrvaneApp/settings/panes/NewPaneWidthSettingsView.h"

#include <gtest/gtest.h>

#include "OrvaneApp/settings/model/SettingsPanesModel_test_util.h"

namespace orvane {
namespace {

// Both views are built from the fixture's `settings`, which the base class has ready before these
// members.
struct NewPaneWidthSettingsViewTest : panes_test::PanesFixture, ::testing::Test {
  NewPaneWidthSettingsView terminal = NewPaneWidthSettingsView::terminal(*settings);
  NewPaneWidthSettingsView preview = NewPaneWidthSettingsView::preview(*settings);
};

TEST_F(NewPaneWidthSettingsViewTest, TextsNameTheKindOfPane) {
  EXPECT_EQ(terminal.heading(), "New terminals");
  EXPECT_EQ(terminal.fieldAccessibilityLabel(), "New terminal width in characters");
  EXPECT_EQ(terminal.stepperTitle(), "New terminal width");
  EXPECT_EQ(terminal.settingsTarget(), "terminal-width");
  EXPECT_EQ(terminal.caption(), "Width of newly added terminals. Default: 80 characters.");
  EXPECT_EQ(preview.heading(), "New previews");
  EXPECT_EQ(preview.settingsTarget(), "preview-width");
  EXPECT_EQ(preview.caption(),
            "Width of newly added previews, in characters of the terminal font. Pages follow the font size. "
            "Default: 100 characters.");
  EXPECT_EQ(terminal.fieldText(), "80");
  EXPECT_EQ(preview.fieldText(), "100");
}

TEST_F(NewPaneWidthSettingsViewTest, TypedWidthsAreClampedAndUnchangedOnesNotStored) {
  struct Case {
    std::string_view text;
    bool accepted;
    int64_t columns;
  };
  // The cases run in order on one pane, and a refused text must leave the width of the case before
  // it. So "12a", the empty text and "1.5" all still show 120. Whole numbers out of range are
  // accepted and clamped: "1000" gives 500, "5" gives 20, and "-3" also gives 20.
  for (const auto& c : std::initializer_list<Case>{{"1000", true, 500},
                                                   {"5", true, 20},
                                                   {" 120 ", true, 120},
                                                   {"12a", false, 120},
                                                   {"", false, 120},
                                                   {"1.5", false, 120},
                                                   {"-3", true, 20}}) {
    EXPECT_EQ(terminal.enter(c.text), c.accepted) << c.text;
    EXPECT_EQ(terminal.columns(), c.columns) << c.text;
  }
  // The last case left the width at 20, so typing 20 again must add no host change.
  const auto stored = hostChanges.size();
  terminal.enter("20");
  EXPECT_EQ(hostChanges.size(), stored);
  // The preview width is a separate setting and keeps its default through all the terminal edits.
  EXPECT_EQ(preview.columns(), 100);
}

TEST_F(NewPaneWidthSettingsViewTest, TheStepperStopsAtTheBounds) {
  terminal.enter("20");
  EXPECT_FALSE(terminal.canDecrease());
  // The call is made although the button would be disabled, to show that the method itself holds
  // the bound.
  terminal.decrease();
  EXPECT_EQ(terminal.columns(), 20);
  terminal.increase();
  EXPECT_EQ(terminal.columns(), 21);
  terminal.enter("500");
  EXPECT_FALSE(terminal.canIncrease());
  // Taken after the width reached 500, so the count covers only the step that must be ignored.
  const auto stored = hostChanges.size();
  terminal.increase();
  EXPECT_EQ(terminal.columns(), 500);
  EXPECT_EQ(hostChanges.size(), stored);
}

}  // namespace
}  // namespace orvane
