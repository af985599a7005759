/*
 * Drives the panes model through PanesFixture and compares its published state, what a fresh load
 * from the store returns, and the callbacks the fixture recorded. Notification answers are held as
 * closures, so a test decides when they arrive, or lets one arrive after the model is gone. The
 * startup shell test builds a second model of its own, because the fixture does not record shell
 * changes.
 */
#include "OrvaneApp/settings/model/SettingsPanesModel.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "OrvaneApp/settings/model/SettingsModel.h"
#include "OrvaneApp/settings/model/SettingsModel_test_util.h"
#include "OrvaneApp/settings/model/SettingsPanesModel_test_util.h"

namespace orvane {
namespace {

using panes_test::PanesFixture;
using A = ShortcutAction;
using Auth = NotificationAuthorization;

// The result is dereferenced without a check, so the text must be a valid chord encoding.
ShortcutChord chord(std::string_view text) { return *ShortcutChord::fromEncoded(text); }

// The framework constructs this anew for each test, so the recorded lists start empty.
struct SettingsPanesModelTest : PanesFixture, ::testing::Test {};

TEST_F(SettingsPanesModelTest, ShortcutsAreStoredOnlyWhenAccepted) {
  EXPECT_EQ(panes->setShortcuts({chord("ctrl+shift+q")}, A::splitDown), "Ctrl+Shift+Q is reserved for a standard command.");
  // A refusal must not even create the key, so a plain absence check is enough here.
  EXPECT_FALSE(store->object(ShortcutSettings::storageKey));
  EXPECT_TRUE(shortcutChanges.empty());

  EXPECT_EQ(panes->setShortcuts({chord("cmd+k")}, A::splitDown), std::nullopt);
  EXPECT_EQ(panes->shortcuts().action(chord("cmd+k")), A::splitDown);
  EXPECT_EQ(ShortcutSettings::load(store), panes->shortcuts());
  // One entry for two attempts: the refused chord was not announced.
  ASSERT_EQ(shortcutChanges.size(), 1u);

  EXPECT_EQ(panes->resetShortcuts(A::splitDown), std::nullopt);
  // Resetting the only override removes the key instead of leaving an empty table behind.
  EXPECT_FALSE(store->object(ShortcutSettings::storageKey));
}

TEST_F(SettingsPanesModelTest, InvalidLaunchersStayVisibleButUnsaved) {
  std::filesystem::create_directories(defaults.folder / "site");
  // Index 2 is the third slot. The entry has a command but no name, so the model shows it while
  // the store keeps the empty launcher.
  panes->setLauncher({"", "make", ""}, 2);
  EXPECT_EQ(panes->launchers()[2].command, "make");
  EXPECT_EQ(panes->launcherErrors().at(2), "Enter a name.");
  EXPECT_EQ(TerminalLauncher::load(store)[2], TerminalLauncher{});
  EXPECT_TRUE(launcherChanges.empty());

  // The fixture's home is defaults.folder, so "~/site" means the folder made above. The stored
  // text keeps its "~".
  panes->setLauncher({"Build", "make", "~/site"}, 2);
  EXPECT_FALSE(panes->launcherErrors().contains(2));
  EXPECT_EQ(TerminalLauncher::load(store)[2], (TerminalLauncher{"Build", "make", "~/site"}));
  // Only the valid edit was announced.
  ASSERT_EQ(launcherChanges.size(), 1u);

  // A later invalid edit keeps the saved launcher in effect.
  panes->setLauncher({"Build", "make", "~/missing"}, 2);
  EXPECT_EQ(panes->launcherErrors().at(2), "Working directory does not exist or is not a directory: " +
                                               (defaults.folder / "missing").string());
  EXPECT_EQ(TerminalLauncher::load(store)[2].directory, "~/site");

  // The ten slots are 0 to 9, so 10 is the first index past the end and the call returns without a
  // change.
  panes->setLauncher({"X", "y", ""}, 10);  // outside the list
  EXPECT_EQ(panes->launchers().size(), 10u);
}

TEST_F(SettingsPanesModelTest, ClearingALauncherClearsItsShortcut) {
  // Launcher actions count from 1 and slots from 0, so launcher3 belongs to index 2.
  ASSERT_EQ(panes->setShortcuts({chord("cmd+3")}, A::launcher3), std::nullopt);
  // Leaves an error on the slot, which the clearing must remove along with the draft.
  panes->setLauncher({"", "make", ""}, 2);
  panes->clearLauncher(2);
  EXPECT_EQ(panes->launchers()[2], TerminalLauncher{});
  EXPECT_FALSE(panes->launcherErrors().contains(2));
  EXPECT_TRUE(panes->shortcuts().bindings(A::launcher3).empty());
  // The cleared shortcut is stored as an explicit empty override; the entry is not simply absent.
  EXPECT_EQ(ShortcutSettings::load(store).overrides().at("launcher-3"), std::vector<std::string>{});
}

TEST_F(SettingsPanesModelTest, NotificationsAskForPermissionOnlyWhenTurnedOnUndecided) {
  struct Case {
    Auth state;
    bool wasEnabled;
    int requests;
  };
  // The first four start turned off and differ in the permission state. The last is undecided but
  // already on, so saving it again must not ask.
  const Case cases[] = {{Auth::notDetermined, false, 1},
                        {Auth::unknown, false, 1},
                        {Auth::denied, false, 0},
                        {Auth::authorized, false, 0},
                        {Auth::notDetermined, true, 0}};
  for (const auto& c : cases) {
    NotificationSettings start;
    start.enabled = c.wasEnabled;
    // The loop shares one model, and the round before left notifications on. Storing the start
    // value first makes the later change a real turning on where wasEnabled is false.
    panes->setNotifications(start);
    refreshes.clear();
    panes->refreshNotificationAuthorization();
    ASSERT_EQ(refreshes.size(), 1u);
    // Giving the held answer is what puts the model into the case's permission state.
    refreshes[0](c.state);
    EXPECT_EQ(panes->notificationAuthorization(), c.state);
    // Drops any request the preparation caused, so the count below belongs to the change under
    // test.
    requests.clear();
    NotificationSettings on = start;
    on.enabled = true;
    // Makes the settings differ from the start even in the case that was already on.
    on.minimumCommandSeconds = 45;
    panes->setNotifications(on);
    EXPECT_EQ(int(requests.size()), c.requests);
    if (!requests.empty()) {
      requests[0](Auth::authorized);
      EXPECT_EQ(panes->notificationAuthorization(), Auth::authorized);
    }
    EXPECT_EQ(NotificationSettings::load(store), on);
  }
}

TEST_F(SettingsPanesModelTest, NotificationsRefuseABadDurationWhole) {
  NotificationSettings bad;
  // Sent along with the bad duration to show that a refusal does not apply the rest.
  bad.enabled = true;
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
  tests[0](std::nullopt);
  EXPECT_EQ(panes->notificationMessage(), SettingsPanesModel::sentMessage);
  // Constructing the model asks for no refresh, so this one comes from the answer to the test.
  EXPECT_EQ(refreshes.size(), 1u) << "the permission is read again";

  panes->sendTestNotification();
  tests[1]("Notifications are unavailable.");
  EXPECT_EQ(panes->notificationMessage(), "Notifications are unavailable.");
  // Passing the same settings back is enough, since setNotifications does not compare them with
  // the old ones.
  panes->setNotifications(panes->notifications());
  EXPECT_FALSE(panes->notificationMessage()) << "any change brings back the default text";

  // An answer after the model is gone reaches nothing.
  panes->sendTestNotification();
  auto late = tests.back();
  panes.reset();
  // The closure still holds the old pointer but finds the alive flag expired, so it returns before
  // using it.
  late(std::nullopt);
}

TEST_F(SettingsPanesModelTest, OutputRestorationAndAgentRulesAreSavedAtOnce) {
  // Stands for a message left by an earlier action, which the change has to clear.
  settings->setMessage("Imported a.orvane.");
  panes->setOutputRestoration({OutputRestoration::Mode::never, 10000});
  EXPECT_EQ(OutputRestoration::load(store), (OutputRestoration{OutputRestoration::Mode::never, 10000}));
  ASSERT_EQ(restorationChanges.size(), 1u);
  EXPECT_EQ(settings->message(), "");

  panes->setAgentRules({false, true});
  EXPECT_EQ(AgentRuleChoices::load(store), (AgentRuleChoices{false, true}));
}

TEST_F(SettingsPanesModelTest, ResetAndReload) {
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
  ASSERT_TRUE(other.set({chord("cmd+j")}, A::find));
  // Goes straight to the store past the model, which keeps its old table until reload.
  other.save(store);
  panes->reload();
  EXPECT_EQ(panes->shortcuts(), other);
}

TEST_F(SettingsPanesModelTest, StartupShellIsStoredOnlyWithoutProblem) {
  std::vector<StartupShell> shells;
  SettingsPanesCallbacks callbacks;
  // The list receives a copy for each accepted shell, so it also shows that refusals stay silent.
  callbacks.onStartupShellChange = [&](const StartupShell& s) { shells.push_back(s); };
  SettingsPanesModel model(*store, *settings, std::move(callbacks));
  const auto shell = (defaults.folder / "fish").string();
  // An empty file is enough once it is marked executable: the shell is checked here, not run.
  std::ofstream(shell) << "";
  ::chmod(shell.c_str(), 0700);

  settings->setMessage("Imported x.");
  // The path is good, so the line break in the options is the sole cause of the refusal.
  EXPECT_FALSE(model.setStartupShell({shell, "-l\n"}));
  EXPECT_EQ(model.startupShellError(), "Startup options must be on one line.");
  EXPECT_EQ(settings->message(), "");
  EXPECT_EQ(model.startupShell(), StartupShell{});
  EXPECT_TRUE(shells.empty());

  EXPECT_TRUE(model.setStartupShell({shell, "-l"}));
  EXPECT_EQ(model.startupShellError(), std::nullopt);
  EXPECT_EQ(StartupShell::load(store), (StartupShell{shell, "-l"}));
  ASSERT_EQ(shells.size(), 1u);

  EXPECT_FALSE(model.setStartupShell({"fish", "-l"}));
  EXPECT_EQ(model.startupShellError(), "Choose a shell by its full path.");
  // The refused bare name leaves the shell stored before it in place.
  EXPECT_EQ(model.startupShell(), (StartupShell{shell, "-l"}));
}

TEST_F(SettingsPanesModelTest, NewWorkspaceDirectoryRefusesAnUnavailableFolder) {
  const std::string missing = (defaults.folder / "missing").string();
  EXPECT_FALSE(panes->setNewWorkspaceDirectory({NewWorkspaceDirectory::Mode::custom, missing}));
  EXPECT_EQ(panes->workspaceDirectoryError(), "Choose an existing, accessible folder.");
  EXPECT_EQ(panes->newWorkspaceDirectory(), NewWorkspaceDirectory{});

  EXPECT_TRUE(
      panes->setNewWorkspaceDirectory({NewWorkspaceDirectory::Mode::custom, defaults.folder.string()}));
  EXPECT_EQ(panes->workspaceDirectoryError(), std::nullopt);
  // Inherit keeps the path for a later custom choice.
  EXPECT_TRUE(
      panes->setNewWorkspaceDirectory({NewWorkspaceDirectory::Mode::inherit, defaults.folder.string()}));
  EXPECT_EQ(NewWorkspaceDirectory::load(store).path, defaults.folder.string());

  panes->resetToDefaults();
  EXPECT_EQ(panes->newWorkspaceDirectory(), NewWorkspaceDirectory{});
  // The reset removes the stored path, so the key is absent and not merely empty.
  EXPECT_FALSE(store->object(NewWorkspaceDirectory::pathKey));
}

}  // namespace
}  // namespace orvane
