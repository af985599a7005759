/*
 * Takes drafts through reading, finishing and committing. The first two tests start from a table
 * of defaults alone; the last uses a fixture with a model and a store to see what a commit
 * changes.
 */
#include "OrvaneApp/settings/model/ShortcutImportDraft.h"

#include <gtest/gtest.h>

#include "OrvaneApp/settings/model/SettingsPanesModel_test_util.h"

namespace orvane {
namespace {

using A = ShortcutAction;

TEST(ShortcutImportDraft, ReadsOnlyShortcutKeys) {
  ShortcutImportDraft draft{ShortcutSettings()};
  EXPECT_FALSE(draft.readField("font-size", "12"));
  EXPECT_FALSE(draft.readField("shortcut.nothing", "[]"));
  const auto bad = draft.readField("shortcut.terminal-find", "cmd+f");
  // The outer optional says that the key names an action; the inner result says that its value was
  // refused.
  ASSERT_TRUE(bad);
  ASSERT_FALSE(*bad);
  EXPECT_EQ(bad->error().reason,
            "Invalid shortcuts for Find…. Use an array of shortcut strings, or [] to disable.");
  EXPECT_TRUE(*draft.readField("shortcut.terminal-new", R"(["ctrl+shift+d"])"));
  // The file's chord wins over the default it takes.
  ASSERT_TRUE(draft.finish());
  EXPECT_EQ(draft.table().action(*ShortcutChord::fromEncoded("ctrl+shift+d")), A::splitDown);
  EXPECT_TRUE(draft.table().bindings(A::newColumnRight).empty());
}

TEST(ShortcutImportDraft, TwoClaimsOnOneChordFail) {
  ShortcutImportDraft draft{ShortcutSettings()};
  // Each field is accepted by itself, since the clash shows only when finish() checks the whole
  // table. Both claims are overrides, so no default can give way to settle it.
  EXPECT_TRUE(*draft.readField("shortcut.terminal-new", R"(["cmd+k"])"));
  EXPECT_TRUE(*draft.readField("shortcut.window-new", R"(["cmd+k"])"));
  const auto finished = draft.finish();
  ASSERT_FALSE(finished);
  EXPECT_EQ(finished.error().reason, "Super+K is already assigned to New Terminal Below.");
}

struct ShortcutImportCommitTest : panes_test::PanesFixture, ::testing::Test {};

TEST_F(ShortcutImportCommitTest, CommitStoresOnlyWhatTheFileHeld) {
  // No field is read, so finish() succeeds at once and commit() leaves the model alone.
  ShortcutImportDraft none{panes->shortcuts()};
  ASSERT_TRUE(none.finish());
  none.commit(*panes);
  EXPECT_TRUE(shortcutChanges.empty());

  ShortcutImportDraft draft{panes->shortcuts()};
  EXPECT_TRUE(*draft.readField("shortcut.terminal-find", "[]"));
  ASSERT_TRUE(draft.finish());
  draft.commit(*panes);
  EXPECT_TRUE(panes->shortcuts().bindings(A::find).empty());
  EXPECT_EQ(ShortcutSettings::load(store), panes->shortcuts());
  EXPECT_EQ(shortcutChanges.size(), 1u);
}

}  // namespace
}  // namespace orvane
