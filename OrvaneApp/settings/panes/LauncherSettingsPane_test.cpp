/*
 * Exercises the pane over the shared panes fixture: row texts, edits, the directory choice,
 * clearing and the shortcut editors. Each edit goes through the model, so the tests compare two
 * views of it: the row, which shows the text as typed together with its error, and the store,
 * which holds only launchers that passed validation.
 */
#include "OrvaneApp/settings/panes/LauncherSettingsPane.h"

#include <gtest/gtest.h>

#include "OrvaneApp/settings/model/SettingsPanesModel_test_util.h"

namespace orvane {
namespace {

using Field = LauncherSettingsPane::Field;

struct LauncherPaneTest : panes_test::PanesFixture, ::testing::Test {
  // The fixture is a base class, so `panes` already exists when this member is initialised.
  LauncherSettingsPane pane{*panes};
};

TEST_F(LauncherPaneTest, RowsCarryTheirNumberLabelsAndDividers) {
  const auto first = pane.row(0);
  EXPECT_EQ(first.number, "1");
  EXPECT_EQ(first.searchTarget, "launcher-1");
  EXPECT_EQ(first.nameLabel, "Launcher #1 name");
  EXPECT_EQ(first.commandLabel, "Launcher #1 command");
  EXPECT_EQ(first.directoryLabel, "Launcher #1 working directory");
  EXPECT_EQ(first.clearLabel, "Clear Launcher #1");
  EXPECT_EQ(first.directoryTitle, "Active Terminal");
  EXPECT_EQ(first.directoryHelp, "Inherit the focused terminal’s directory");
  EXPECT_EQ(first.shortcut, ShortcutAction::launcher1);
  EXPECT_FALSE(first.error);
  EXPECT_TRUE(first.divider);
  const auto last = pane.row(9);
  EXPECT_EQ(last.number, "10");
  EXPECT_EQ(last.shortcut, ShortcutAction::launcher10);
  EXPECT_FALSE(last.divider);
}

TEST_F(LauncherPaneTest, EditsValidateOnEveryKeystroke) {
  // A command without a name is rejected, yet the row keeps it; that is why adding only the name
  // below completes the launcher.
  pane.edit(2, Field::command, "make");
  EXPECT_EQ(pane.row(2).error, "Launcher #3 — not saved: Enter a name.");
  // Spaces alone do not count as a name.
  pane.edit(2, Field::name, "   ");
  EXPECT_EQ(pane.row(2).error, "Launcher #3 — not saved: Enter a name.");
  pane.edit(2, Field::name, "Build");
  EXPECT_FALSE(pane.row(2).error);
  EXPECT_EQ(pane.row(2).launcher, (TerminalLauncher{"Build", "make", ""}));
  EXPECT_EQ(TerminalLauncher::load(store)[2], (TerminalLauncher{"Build", "make", ""}));

  // A relative directory is refused. The row shows the error while the store keeps the empty
  // directory of the last accepted edit.
  pane.edit(2, Field::directory, "site");
  EXPECT_EQ(pane.row(2).error,
            "Launcher #3 — not saved: Working directory must be absolute or start with ~/.");
  EXPECT_EQ(TerminalLauncher::load(store)[2].directory, "") << "the last valid launcher stays in effect";
}

TEST_F(LauncherPaneTest, TheDirectoryMenu) {
  const auto site = defaults.folder / "projects/site";
  std::filesystem::create_directories(site);
  pane.edit(0, Field::name, "Serve");
  pane.edit(0, Field::command, "make serve");
  pane.chooseDirectory(0, site.string());
  auto row = pane.row(0);
  EXPECT_FALSE(row.error);
  EXPECT_EQ(row.directoryTitle, "site");
  EXPECT_EQ(row.directoryHelp, site.string());
  // With the trailing slash the path has no final file name, yet the title must still be the
  // folder's name.
  pane.chooseDirectory(0, site.string() + "/");
  EXPECT_EQ(pane.row(0).directoryTitle, "site");

  pane.inheritDirectory(0);
  row = pane.row(0);
  EXPECT_EQ(row.launcher.directory, "");
  EXPECT_EQ(row.directoryTitle, "Active Terminal");
  EXPECT_EQ(TerminalLauncher::load(store)[0].directory, "");
}

TEST_F(LauncherPaneTest, ClearEmptiesTheRowAndItsShortcut) {
  // Gives the third launcher a chord first, so the test can show that clearing the slot also
  // removes its shortcut.
  ASSERT_EQ(panes->setShortcuts({*ShortcutChord::fromEncoded("cmd+3")}, ShortcutAction::launcher3),
            std::nullopt);
  // Leaves the slot with an error, since it has no name; clearing must remove that too.
  pane.edit(2, Field::command, "make");
  pane.clear(2);
  const auto row = pane.row(2);
  EXPECT_EQ(row.launcher, TerminalLauncher{});
  EXPECT_FALSE(row.error);
  EXPECT_TRUE(panes->shortcuts().bindings(ShortcutAction::launcher3).empty());
  // Index 10 is one past the last slot, and the edit must return without touching the model.
  pane.edit(10, Field::name, "x");  // no such slot
}

TEST_F(LauncherPaneTest, EachLauncherHasAnUntitledShortcutEditor) {
  auto& editor = pane.shortcutEditor(4);
  // The same address twice shows that the editor is made once and reused.
  EXPECT_EQ(&pane.shortcutEditor(4), &editor);
  EXPECT_EQ(editor.action(), ShortcutAction::launcher5);
  const auto row = editor.content();
  EXPECT_FALSE(row.title);
  ASSERT_TRUE(row.launcherRecorder);
  EXPECT_EQ(row.launcherRecorder->size, (platform::Size{126, 24}));
}

}  // namespace
}  // namespace orvane
