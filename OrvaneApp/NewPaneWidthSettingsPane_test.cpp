/*
 * Tests the width panes for new terminals and new previews, and the link pane, against one shared
 * settings fixture. Widths are typed or stepped and then read back, while the number of host
 * changes shows whether anything was really stored. The expected bounds for terminals are 20 and
 * 500.
 */
#include "OrvaneApp/NewPaneWidthSettingsPane.h"

#include <gtest/gtest.h>

#include "OrvaneApp/LinkSettingsPane.h"
#include "OrvaneApp/SettingsPanesModel_test_util.h"

namespace orvane {
namespace {

struct WidthPaneTest : panes_test::PanesFixture, ::testing::Test {
  // The base fixture is built before these members, so settings exists when the two panes take it.
  NewPaneWidthSettingsPane terminal = NewPaneWidthSettingsPane::terminal(*settings);
  NewPaneWidthSettingsPane preview = NewPaneWidthSettingsPane::preview(*settings);
};

TEST_F(WidthPaneTest, TextsNameTheKindOfPane) {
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

TEST_F(WidthPaneTest, TypedWidthsAreClampedAndUnchangedOnesNotStored) {
  struct Case {
    std::string_view text;
    bool accepted;
    int64_t columns;
  };
  // The cases run in order on one pane: " 120 " is trimmed and stored, and the three rejected
  // texts after it must leave 120 in place. "-3" is a whole number, so it is accepted and raised
  // to 20.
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
  const auto stored = hostChanges.size();
  // The last case left the width at 20, so typing 20 again must not add a host change.
  terminal.enter("20");
  EXPECT_EQ(hostChanges.size(), stored);
  EXPECT_EQ(preview.columns(), 100);
}

TEST_F(WidthPaneTest, TheStepperStopsAtTheBounds) {
  terminal.enter("20");
  EXPECT_FALSE(terminal.canDecrease());
  terminal.decrease();
  EXPECT_EQ(terminal.columns(), 20);
  terminal.increase();
  EXPECT_EQ(terminal.columns(), 21);
  terminal.enter("500");
  EXPECT_FALSE(terminal.canIncrease());
  // Counted after 500 is entered, so that only a write made by the blocked step would show.
  const auto stored = hostChanges.size();
  terminal.increase();
  EXPECT_EQ(terminal.columns(), 500);
  EXPECT_EQ(hostChanges.size(), stored);
}

TEST_F(WidthPaneTest, TheLinkPanePicksTheFileActionAndNamesThePreviewChord) {
  LinkSettingsPane links(*panes);
  const auto entries = LinkSettingsPane::entries();
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].title, "Open in Default App");
  EXPECT_EQ(entries[1].title, "Preview in the Default Viewer");
  EXPECT_EQ(links.selection(), LinkFileAction::open);
  links.choose(LinkFileAction::quickLook);
  EXPECT_EQ(links.selection(), LinkFileAction::quickLook);
  EXPECT_EQ(store->string("linkFileAction"), "quick-look");

  const std::string start(LinkSettingsPane::helpStart);
  EXPECT_EQ(links.helpText(), start + "; ⌘Y opens it in the default viewer.");
  // Taking all chords from the quick look action also removes the sentence part that names ⌘Y; the
  // nullopt result means the change was accepted.
  ASSERT_EQ(panes->setShortcuts({}, ShortcutAction::quickLook), std::nullopt);
  EXPECT_EQ(links.helpText(), start + ".");
}

}  // namespace
}  // namespace orvane
