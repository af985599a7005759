/*
 * Checks that the switch writes through to the host setting and that the caption follows the live
 * shortcut table.
 */
#include "OrvaneApp/settings/panes/PaneFocusSettingsPane.h"

#include <gtest/gtest.h>

#include "OrvaneApp/settings/model/SettingsPanesModel_test_util.h"

namespace orvane {
namespace {

struct PaneFocusPaneTest : panes_test::PanesFixture, ::testing::Test {};

TEST_F(PaneFocusPaneTest, PaneFocusCaptionNamesBothShortcutsOrNone) {
  PaneFocusSettingsPane pane(*settings, panes->shortcuts());
  EXPECT_FALSE(pane.isOn());
  pane.setOn(true);
  EXPECT_TRUE(pane.isOn());
  EXPECT_EQ(settings->value(HostSetting::cycleWindowPanes), "true");

  const std::string help(PaneFocusSettingsPane::help);
  EXPECT_EQ(pane.caption(), help + " Shortcuts: Ctrl+Shift+[ and Ctrl+Shift+].");
  // The empty list clears only Focus Next Pane. Focus Previous Pane still has its shortcut, yet
  // the caption falls back to the bare help.
  ASSERT_EQ(panes->setShortcuts({}, ShortcutAction::nextTerminal), std::nullopt);
  EXPECT_EQ(pane.caption(), help) << "the caption follows the model's table";
  ASSERT_EQ(panes->setShortcuts({}, ShortcutAction::previousTerminal), std::nullopt);
  EXPECT_EQ(pane.caption(), help);
}

}  // namespace
}  // namespace orvane
