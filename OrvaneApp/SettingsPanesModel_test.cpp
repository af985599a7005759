/*
 * Drives the settings panes model through its fixture and compares what the model shows, what a
 * fresh load from the store gives and which change callbacks were recorded. Refused edits must
 * leave the store and the callbacks alone. Permission and test notification answers do not come by
 * themselves: the fixture gathers their callbacks in lists and the tests call them by hand.
 */
#include "OrvaneApp/SettingsPanesModel.h"

#include <gtest/gtest.h>

#include "OrvaneApp/SettingsModel.h"
#include "OrvaneApp/SettingsModel_test_util.h"
#include "OrvaneApp/SettingsPanesModel_test_util.h"

namespace orvane {
namespace {

using panes_test::PanesFixture;
using A = ShortcutAction;
using Auth = NotificationAuthorization;

// The text must be a valid encoding, since the result is dereferenced without a check.
ShortcutChord chord(std::string_view text) { return *ShortcutChord::fromEncoded(text); }

struct SettingsPanesModelTest : PanesFixture, ::testing::Test {};

TEST_F(SettingsPanesModelTest, ShortcutsAreStoredOnlyWhenAccepted) {
  // A refusal comes back as the text to show; std::nullopt means the shortcut was accepted.
  EXPECT_EQ(panes->setShortcuts({chord("cmd+q")}, A::splitDown), "⌘Q is reserved for a standard command.");
  EXPECT_FALSE(store->object(ShortcutSettings::storageKey));
  EXPECT_TRUE(shortcutChanges.empty());

  EXPECT_EQ(panes->setShortcuts({chord("cmd+k")}, A::splitDown), std::nullopt);
  EXPECT_EQ(panes->shortcuts().action(chord("cmd+k")), A::splitDown);
  // Loading from the store again shows that the change was saved and not just held in the model.
  EXPECT_EQ(ShortcutSettings::load(store), panes->shortcuts());
  ASSERT_EQ(shortcutChanges.size(), 1u);

  EXPECT_EQ(panes->resetShortcuts(A::splitDown), std::nullopt);
  // Resetting the one changed action removes the stored object altogether instead of leaving an
  // empty one behind.
  EXPECT_FALSE(store->object(ShortcutSettings::storageKey));
}

TEST_F(SettingsPanesModelTest, InvalidLaunchersStayVisibleButUnsaved) {
  // In this fixture "~" stands for defaults.folder, as the error text further down shows, so this
  // makes "~/site" a real directory.
  std::filesystem::create_directories(defaults.folder / "site");
  panes->setLauncher({"", "make", ""}, 2);
  // The model keeps the unfinished entry for display while the store still holds an empty launcher
  // in the same slot.
  EXPECT_EQ(panes->launchers()[2].command, "make");
  EXPECT_EQ(panes->launcherErrors().at(2), "Enter a name.");
  EXPECT_EQ(TerminalLauncher::load(store)[2], TerminalLauncher{});
  EXPECT_TRUE(launcherChanges.empty());

  panes->setLauncher({"Build", "make", "~/site"}, 2);
  EXPECT_FALSE(panes->launcherErrors().contains(2));
  EXPECT_EQ(TerminalLauncher::load(store)[2], (TerminalLauncher{"Build", "make", "~/site"}));
  ASSERT_EQ(launcherChanges.size(), 1u);

  // A later invalid edit keeps the saved launcher in effect.
  panes->setLauncher({"Build", "make", "~/missing"}, 2);
  EXPECT_EQ(panes->launcherErrors().at(2), "Working directory does not exist or is not a directory: " +
                                               (defaults.folder / "missing").string());
  EXPECT_EQ(TerminalLauncher::load(store)[2].directory, "~/site");

  // The ten slots run from 0 to 9, so index 10 is the first one outside; the call must neither
  // grow the list nor fail.
  panes->setLauncher({"X", "y", ""}, 10);  // outside the list
  EXPECT_EQ(panes->launchers().size(), 10u);
}

TEST_F(SettingsPanesModelTest, ClearingALauncherClearsItsShortcut) {
  // The action counts from one and the list from zero, so launcher3 belongs to the slot with index
  // 2.
  ASSERT_EQ(panes->setShortcuts({chord("cmd+3")}, A::launcher3), std::nullopt);
  panes->setLauncher({"", "make", ""}, 2);
  panes->clearLauncher(2);
  EXPECT_EQ(panes->launchers()[2], TerminalLauncher{});
  EXPECT_FALSE(panes->launcherErrors().contains(2));
  EXPECT_TRUE(panes->shortcuts().bindings(A::launcher3).empty());
  // The override stays in the store as an empty list, which records that the action has no chord.
  // at() would throw if the entry had been removed instead.
  EXPECT_EQ(ShortcutSettings::load(store).overrides().at("launcher-3"), std::vector<std::string>{});
}

TEST_F(SettingsPanesModelTest, NotificationsAskForPermissionOnlyWhenTurnedOnUndecided) {
  struct Case {
    Auth state;
    bool wasEnabled;
    int requests;
  };
  // Permission is asked for when notifications go from off to on while the state is notDetermined
  // or unknown. The last row starts with them already on, so the same undecided state leads to no
  // request.
  const Case cases[] = {{Auth::notDetermined, false, 1},
                        {Auth::unknown, false, 1},
                        {Auth::denied, false, 0},
                        {Auth::authorized, false, 0},
                        {Auth::notDetermined, true, 0}};
  for (const auto& c : cases) {
    NotificationSettings start;
    start.enabled = c.wasEnabled;
    panes->setNotifications(start);
    // Emptied so that index 0 below is this round's refresh.
    refreshes.clear();
    panes->refreshNotificationAuthorization();
    ASSERT_EQ(refreshes.size(), 1u);
    refreshes[0](c.state);
    EXPECT_EQ(panes->notificationAuthorization(), c.state);
    // The setup call may itself have asked for permission. Clearing here makes the count cover
    // just the second setNotifications call.
    requests.clear();
    NotificationSettings on = start;
    on.enabled = true;
    on.minimumCommandSeconds = 45;
    // In the last row enabled was already true, so this call changes nothing but the duration.
    panes->setNotifications(on);
    EXPECT_EQ(int(requests.size()), c.requests);
    if (!requests.empty()) {
      requests[0](Auth::authorized);
      EXPECT_EQ(panes->notificationAuthorization(), Auth::authorized);
    }
    // The choice is saved in every row, including the one where permission is denied.
    EXPECT_EQ(NotificationSettings::load(store), on);
  }
}

TEST_F(SettingsPanesModelTest, NotificationsRefuseABadDurationWhole) {
  NotificationSettings bad;
  bad.enabled = true;
  // The enabled flag is acceptable by itself, but it must not get through while the duration is
  // refused. After 0 and after 86401 the settings therefore still equal the defaults.
  bad.minimumCommandSeconds = 0;
  panes->setNotifications(bad);
  EXPECT_EQ(panes->notifications(), NotificationSettings());
  bad.minimumCommandSeconds = 86401;
  panes->setNotifications(bad);
  EXPECT_EQ(panes->notifications(), NotificationSettings());
  EXPECT_TRUE(notificationChanges.empty());
}

TEST_F(SettingsPanesModelTest, TestNotificationReportsItsOutcome) {
  panes->sendTestNotification();
  EXPECT_EQ(panes->notificationMessage(), "Sending…");
  ASSERT_EQ(tests.size(), 1u);
  // An answer of std::nullopt means the notification was sent; a string is the failure, shown to
  // the user as it stands.
  tests[0](std::nullopt);
  EXPECT_EQ(panes->notificationMessage(), SettingsPanesModel::sentMessage);
  EXPECT_EQ(refreshes.size(), 1u) << "the permission is read again";

  panes->sendTestNotification();
  tests[1]("Notifications are unavailable.");
  EXPECT_EQ(panes->notificationMessage(), "Notifications are unavailable.");
  // Storing the current value again is enough to clear the message; the settings need not differ.
  panes->setNotifications(panes->notifications());
  EXPECT_FALSE(panes->notificationMessage()) << "any change brings back the default text";

  // An answer after the model is gone reaches nothing.
  panes->sendTestNotification();
  // The copied callback outlives the model. No expectation follows the late call, because the
  // check is that the call itself does no harm.
  auto late = tests.back();
  panes.reset();
  late(std::nullopt);
}

TEST_F(SettingsPanesModelTest, OutputRestorationAndAgentRulesAreSavedAtOnce) {
  // The message is planted first so that the expectation below can show that a pane edit clears
  // it.
  settings->setMessage("Imported a.orvane.");
  panes->setOutputRestoration({OutputRestoration::Mode::never, 10000});
  EXPECT_EQ(OutputRestoration::load(store), (OutputRestoration{OutputRestoration::Mode::never, 10000}));
  ASSERT_EQ(restorationChanges.size(), 1u);
  EXPECT_EQ(settings->message(), "");

  panes->setAgentRules({false, true});
  EXPECT_EQ(AgentRuleChoices::load(store), (AgentRuleChoices{false, true}));
}

TEST_F(SettingsPanesModelTest, ResetAndReload) {
  // The panes are moved away from their defaults first, so that the reset has something to undo in
  // each of them.
  ASSERT_EQ(panes->setShortcuts({chord("cmd+k")}, A::splitDown), std::nullopt);
  panes->setLauncher({"Build", "make", ""}, 0);
  panes->setOutputRestoration({OutputRestoration::Mode::always, 1000});
  panes->setAgentRules({false, false});
  NotificationSettings on;
  on.enabled = true;
  panes->setNotifications(on);

  panes->resetToDefaults();
  EXPECT_EQ(panes->shortcuts(), ShortcutSettings());
  EXPECT_EQ(panes->launchers(), std::vector<TerminalLauncher>(10));
  EXPECT_EQ(panes->outputRestoration(), OutputRestoration());
  EXPECT_EQ(panes->notifications(), NotificationSettings());
  EXPECT_EQ(panes->agentRules(), AgentRuleChoices());

  // What another writer stored shows after a reload.
  ShortcutSettings other;
  // This writes to the store directly and bypasses the model, which has to pick the change up
  // through reload.
  ASSERT_TRUE(other.set({chord("cmd+j")}, A::find));
  other.save(store);
  panes->reload();
  EXPECT_EQ(panes->shortcuts(), other);
}

TEST_F(SettingsPanesModelTest, StartupShellAndWorkspaceFolderAreRefusedWhenUnusable) {
  // The setter answers with a bool and leaves the reason in startupShellError, which is empty
  // again after an accepted shell. "zsh" is refused because it is not a full path.
  EXPECT_FALSE(panes->setStartupShell({"zsh", ""}));
  EXPECT_EQ(panes->startupShellError(), "Choose a shell by its full path.");
  EXPECT_EQ(StartupShell::load(store), StartupShell{});
  const StartupShell sh{"/bin/sh", "-e"};
  EXPECT_TRUE(panes->setStartupShell(sh));
  EXPECT_EQ(panes->startupShellError(), std::nullopt);
  EXPECT_EQ(StartupShell::load(store), sh);

  const NewWorkspaceDirectory missing{NewWorkspaceDirectory::Mode::custom, "/nonexistent/folder"};
  EXPECT_FALSE(panes->setNewWorkspaceDirectory(missing));
  EXPECT_EQ(panes->directoryError(), "Choose an existing, accessible folder.");
  // A refused folder is not kept for display: the model stays at its default, unlike a launcher,
  // whose invalid entry remains visible.
  EXPECT_EQ(panes->newWorkspaceDirectory(), NewWorkspaceDirectory{});
  const NewWorkspaceDirectory here{NewWorkspaceDirectory::Mode::custom, defaults.folder.string()};
  EXPECT_TRUE(panes->setNewWorkspaceDirectory(here));
  EXPECT_EQ(panes->directoryError(), std::nullopt);
  EXPECT_EQ(NewWorkspaceDirectory::load(store), here);

  panes->resetToDefaults();
  // Accepted values were saved above, so this checks that the reset reaches the store as well as
  // the model.
  EXPECT_EQ(StartupShell::load(store), StartupShell{});
  EXPECT_EQ(NewWorkspaceDirectory::load(store), NewWorkspaceDirectory{});
  EXPECT_EQ(panes->startupShell(), StartupShell{});
}

}  // namespace
}  // namespace orvane
