/*
 * Checks the settings window together with the delegate, the models and the automation behind it.
 * The tests reach the window through the presenter that settingsWindow() returns, which also keeps
 * the last page and frame and the files waiting for import. Effects are read where they end up: in
 * the terminal settings, the explicit configuration, the permissions or the recorded alerts. A
 * close takes full effect only when the main loop has run, so the order of closing, showing again
 * and running the loop matters.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "OrvaneApp/app/AppDelegateSettings_test_util.h"
#include "OrvaneApp/automation/Permissions.h"
#include "OrvaneApp/automation/PermissionsController.h"
#include "OrvaneApp/settings/model/SettingsConfig.h"
#include "OrvaneApp/settings/model/SettingsModel.h"
#include "OrvaneApp/settings/model/SettingsModel_test_util.h"
#include "OrvaneApp/settings/model/SettingsPanesModel.h"
#include "OrvaneApp/settings/model/StartupShell.h"
#include "OrvaneApp/settings/panes/SettingsController.h"
#include "OrvaneApp/settings/panes/AutomationSettingsPane.h"
#include "OrvaneApp/settings/panes/SettingsWindowHost.h"
#include "OrvaneApp/settings/panes/SettingsWindow_test_util.h"
#include "OrvaneApp/terminal/TerminalSettings.h"
#include "platform/dispatch/MainLoop.h"

namespace orvane {
namespace {

using namespace testing;
// The presenter can still be asked for page and frame when its window is gone, so a null result
// here means only that no window is open.
struct QueryDesk : delegate_settings_test::SavedSettingsDesk {
  // The settings window open now.
  std::shared_ptr<SettingsWindowHost> window() const { return delegate->settingsWindow().window(); }
};

TEST(AppDelegateSettingsWindow, TheStartupShellIsTheSavedOneUntilTheSettingsChangeIt) {
  QueryDesk d;
  d.defaults->set(std::string(StartupShell::pathKey), std::string("/bin/sh"));
  auto command = d.delegate->terminalSettings().startupShellCommand();
  ASSERT_TRUE(command.has_value());
  EXPECT_NE(command->find("/bin/sh"), std::string::npos) << *command;

  auto models = d.delegate->makeSettingsModel();
  StartupShell none;
  // An empty choice also counts as a change: the command no longer comes from the saved /bin/sh
  // but equals whatever the empty shell yields.
  models.panes->setStartupShell(none);
  EXPECT_EQ(d.delegate->terminalSettings().startupShellCommand(), none.usableCommand());
}

// A program started by a startup shell chosen while the application runs
// is told from that shell when it calls: the shell counts among the
// installed ones from the change on, not from the next launch.
TEST(AppDelegateSettingsWindow, AStartupShellChosenWhileRunningCountsAsAShellForCallers) {
  QueryDesk d;
  d.startAutomation();
  const auto& controller = d.commands->permissionsController();
  ASSERT_TRUE(controller);
  const std::filesystem::path shell = d.home.path / "myshell";
  std::ofstream(shell) << "#!/bin/sh\n";
  // The file gets its execute permission before it is chosen, since setStartupShell can refuse a
  // shell and then gives its reason through startupShellError.
  std::filesystem::permissions(shell, std::filesystem::perms::owner_all);
  ASSERT_FALSE(controller->processes().installedShells().contains(shell.string()));

  auto models = d.delegate->makeSettingsModel();
  StartupShell chosen;
  chosen.path = shell.string();
  ASSERT_TRUE(models.panes->setStartupShell(chosen)) << models.panes->startupShellError().value_or("");
  // The same controller is asked before and after the choice, with no restart of automation
  // between, so the set of shells must have been updated in place.
  EXPECT_TRUE(controller->processes().installedShells().contains(shell.string()));
}

TEST(AppDelegateSettingsWindow, ClosingTheWindowRemembersPageAndFrameUnlessShownAgain) {
  QueryDesk d;
  Permissions({{"k", {"tool", {Permissions::Permission::readPanes}, {}}}}).save(d.defaults.defaults.get());
  d.startAutomation();
  d.delegate->showSettings();
  // Held by the delegate only: the window must go before the models its
  // views watch.
  const std::weak_ptr<SettingsWindowHost> first = d.window();
  ASSERT_FALSE(first.expired());
  SettingsWindowHost& window = *first.lock();
  EXPECT_TRUE(window.isVisible());
  ASSERT_EQ(d.delegate->settingsPanes()->automationPrograms().size(), 1u);
  EXPECT_EQ(d.delegate->settingsPanes()->automationPrograms()[0].name, "tool");
  // The removal goes from the panes model through the presenter's callback to the permissions, and
  // the next two checks look at both ends of that path.
  d.delegate->settingsPanes()->removeAutomationProgram("key:k");
  EXPECT_TRUE(d.commands->permissionsController()->permissions().listings().empty());
  EXPECT_TRUE(d.delegate->settingsPanes()->automationPrograms().empty()) << "the pane lists what is left";
  window.showPage(SettingsDestination::shortcuts);
  window.setFrame({{30, 40}, {910, 655}});
  const platform::Rect frame = window.frame();
  window.window().performClose();
  // This has to come before the loop runs. After the loop the old window would be gone, and a new
  // one would be made in its place.
  d.delegate->showSettings();  // shown again within the same turn
  platform::MainLoop::runUntilIdle();
  EXPECT_NE(d.delegate->settingsWindow().controller(), nullptr);
  EXPECT_EQ(d.window().get(), &window);

  // Closed again, but now left alone until the loop is idle. The window reference is invalid from
  // then on, so the remembered page and frame are read from the presenter.
  window.window().performClose();
  platform::MainLoop::runUntilIdle();
  EXPECT_EQ(d.delegate->settingsWindow().controller(), nullptr);
  EXPECT_TRUE(first.expired()) << "the delegate lets the closed window go";
  EXPECT_EQ(d.delegate->settingsWindow().destination(), SettingsDestination::shortcuts);
  EXPECT_EQ(d.delegate->settingsWindow().frame(), frame);

  // Asking for a page opens a window when there is none. The requested page replaces the
  // remembered one, while the frame carries over.
  d.delegate->settingsWindow().showPage(SettingsDestination::agents);
  const auto next = d.window();
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(next->page(), SettingsDestination::agents);
  EXPECT_EQ(next->frame(), frame);
}

TEST(AppDelegateSettingsWindow, OpenedFilesAreImportedInOrderAfterOneQuestion) {
  QueryDesk d;
  // Starts on another page than general, so the page check further down shows that the import
  // switched it.
  d.delegate->settingsWindow().showPage(SettingsDestination::agents);
  TempFolder folder;
  const auto good = folder.path / "a.orvane";
  std::ofstream(good) << "# Orvane settings and theme\nfont-size = 17\n";
  const auto missing = folder.path / "b.orvane";
  d.delegate->settingsWindow().addPendingFiles(
      {"https://example.com/x.orvane", good.string(), "file://" + missing.string()});
  // Handles the whole queue in one call: a single question names the two usable files, a.orvane is
  // applied, and the absent b.orvane gets its own alert.
  d.delegate->settingsWindow().importPending();
  ASSERT_EQ(d.application->alerts.size(), 2u);
  EXPECT_EQ(d.application->alerts[0].title, "Import settings from a.orvane, b.orvane?");
  EXPECT_EQ(d.application->alerts[0].detail, "Settings in the file are applied and saved immediately.");
  EXPECT_EQ(d.application->alerts[1].kind, "alert");
  EXPECT_EQ(d.application->alerts[1].title, "Could not import b.orvane");
  EXPECT_EQ(d.delegate->terminalSettings().fontSize, 17);
  // The settings window shows its settings-files section.
  ASSERT_NE(d.window(), nullptr);
  EXPECT_TRUE(d.window()->isVisible());
  EXPECT_EQ(d.window()->page(), SettingsDestination::general);

  d.application->confirms = false;
  d.application->alerts.clear();
  d.delegate->settingsWindow().addPendingFiles({good.string()});
  d.delegate->settingsWindow().importPending();
  EXPECT_EQ(d.application->alerts.size(), 1u) << "a refusal imports nothing";
  // Called with nothing newly added. A count still at 1 shows that the refusal emptied the queue,
  // as remaining files would have raised the question again.
  d.delegate->settingsWindow().importPending();
  EXPECT_EQ(d.application->alerts.size(), 1u) << "the refused files are forgotten";
}

TEST(AppDelegateSettingsWindow, AnOpenedFileChangesProtectedSettingsOnlyWhenTheQuestionAllowsIt) {
  QueryDesk d;
  TempFolder folder;
  const auto file = folder.path / "secure.orvane";
  std::ofstream(file) << "# Orvane settings and theme\nmacos-auto-secure-input = false\n";
  std::vector<std::string> asked;
  bool allow = false;
  // Stands in for the question about protected settings, which is separate from the import
  // question recorded in the alerts. One opening therefore adds one entry to each list.
  d.commands->setProtectedQuestion([&](const std::string& name, const std::string& changes) {
    asked.push_back(name + ": " + changes);
    return allow;
  });
  auto secureInput = [&]() -> std::optional<std::string> {
    // Looks at the explicit configuration and not at the terminal settings, so it shows whether
    // the file's value was really taken over.
    plinket_config_t saved = d.delegate->engineSettings().explicitConfig();
    return saved ? SettingsConfig::value("macos-auto-secure-input", saved) : std::nullopt;
  };
  auto open = [&] {
    d.delegate->settingsWindow().addPendingFiles({file.string()});
    d.delegate->settingsWindow().importPending();
  };

  // The import question is accepted but the protected one is refused, and the setting must then
  // stay as it was.
  open();
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0],
            "secure.orvane: Secure input for passwords (macos-auto-secure-input): true \u2192 false");
  EXPECT_NE(secureInput(), "false");
  EXPECT_EQ(d.application->alerts.size(), 1u)
      << "only the import question: a refusal is no failure to report";

  // The refused file has to be added again, which open() does. The question is put a second time,
  // as the earlier refusal is not remembered.
  allow = true;
  open();
  EXPECT_EQ(asked.size(), 2u);
  EXPECT_EQ(secureInput(), "false");
  EXPECT_EQ(d.application->alerts.size(), 2u);
}

TEST(AppDelegateSettingsWindow, TheAutomationPaneListsTheApplicationsProgramsAndRemovesThem) {
  delegate_settings_test::SavedSettingsDesk desk;
  using P = Permissions::Permission;
  // One program has an entry only in the first set of permissions, the other only in the second.
  // Both must be listed, so neither set may be ignored.
  Permissions({{"a", {"agent", {P::readPanes}, {}}}, {"g", {"gdbus", {}, {P::typeIntoPanes}}}})
      .save(desk.defaults.defaults.get());
  desk.startAutomation();

  desk.delegate->showSettings();
  auto host = desk.delegate->settingsWindow().window();
  ASSERT_NE(host, nullptr);
  SettingsWindow& window = host->window();
  window.showPage(SettingsDestination::automation);
  // Brings the content up to date after the change of page, before it is searched for text.
  window.displayIfNeeded();
  EXPECT_TRUE(settings_test::shows(window.content(), "agent"));
  EXPECT_TRUE(settings_test::shows(window.content(), "gdbus"));
  EXPECT_FALSE(settings_test::shows(window.content(), std::string(AutomationSettingsPane::noPrograms)));
  // This desktop has no page of which apps may control others: the button
  // is there, disabled, and says why.
  auto* open = settings_test::named<platform::Button>(window.content(), AutomationSettingsPane::openIdentifier);
  ASSERT_NE(open, nullptr);
  EXPECT_FALSE(open->isEnabled());
  EXPECT_TRUE(settings_test::shows(window.content(), AutomationSettingsPane::openNote));

  // The button is found by a name that includes the program, which tells it from the one for
  // agent. The pointer should not be used after the click, because the row goes away.
  auto* remove = settings_test::named<platform::Button>(window.content(), "Remove gdbus");
  ASSERT_NE(remove, nullptr);
  remove->performClick();
  window.displayIfNeeded();
  // Checks the stored permissions first and the pane second: removing gdbus must leave agent in
  // both.
  ASSERT_EQ(desk.commands->permissionsController()->permissions().listings().size(), 1u);
  EXPECT_EQ(desk.commands->permissionsController()->permissions().listings()[0].name, "agent");
  EXPECT_FALSE(settings_test::shows(window.content(), "gdbus"));
  EXPECT_TRUE(settings_test::shows(window.content(), "agent"));
  window.performClose();
  // This test shares ownership of the window, so it lets go before the loop runs. Otherwise the
  // window would outlive the models its views watch.
  host.reset();
  platform::MainLoop::runUntilIdle();
}

}  // namespace
}  // namespace orvane
