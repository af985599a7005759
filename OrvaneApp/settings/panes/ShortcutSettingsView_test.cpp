/*
 * Checks the group table and its row identities at generation 0, then leaves one editor in the
 * middle of a recording and restores the defaults, to see that its replacement starts without
 * error or hint.
 */
#include "OrvaneApp/settings/panes/ShortcutSettingsView.h"

#include <gtest/gtest.h>

#include "OrvaneApp/settings/model/SettingsPanesModel_test_util.h"

namespace orvane {
namespace {

using A = ShortcutAction;

struct ShortcutSettingsViewTest : panes_test::PanesFixture, ::testing::Test {};

TEST_F(ShortcutSettingsViewTest, ListsGroupsAndRestoresDefaults) {
  ShortcutSettingsView pane(*panes);
  const auto groups = pane.groups();
  ASSERT_EQ(groups.size(), 5u);
  EXPECT_EQ(groups[0].title, "Launchers");
  EXPECT_EQ(groups[4].title, "Window & App");
  ASSERT_EQ(groups[0].rows.size(), 10u);
  EXPECT_EQ(groups[0].rows[0].action, A::launcher1);
  EXPECT_EQ(groups[0].rows[0].identity, std::string(shortcutActionRawValue(A::launcher1)) + "-0");
  EXPECT_TRUE(groups[0].rows[8].divider);
  EXPECT_FALSE(groups[0].rows[9].divider);
  size_t rows = 0;
  // A group missing from the table would show here as a sum below the number of actions.
  for (const auto& group : groups) rows += group.rows.size();
  EXPECT_EQ(rows, kShortcutActionCount);

  auto& editor = pane.editor(A::splitDown);
  editor.record(ShortcutBindingEditor::Slot{}, *ShortcutChord::fromEncoded("cmd+q"));
  editor.setRecording(true);
  // Equal addresses prove that the second lookup returns the cached editor.
  EXPECT_EQ(&pane.editor(A::splitDown), &editor);
  // Nothing stored: the table does not change, yet every row starts anew.
  pane.restoreDefaults();
  EXPECT_EQ(pane.resetGeneration(), 1);
  EXPECT_EQ(pane.groups()[1].rows[0].identity, std::string(shortcutActionRawValue(A::exportImage)) + "-1");
  // The reset destroyed the first editor, so the action is looked up again instead of reading
  // through the old reference.
  auto& fresh = pane.editor(A::splitDown);
  EXPECT_FALSE(fresh.content().error);
  EXPECT_FALSE(fresh.content().hint);
}

}  // namespace
}  // namespace orvane
