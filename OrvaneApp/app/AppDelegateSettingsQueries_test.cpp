/*
 * Drives an application delegate through its settings queries and its settings window, then reads
 * the effect back from the reply, the recorded settings events, the configuration in effect or the
 * alerts shown. The query tests go through QueryDesk::ask, which relies on the delegate answering
 * before the call returns. The later tests use the settings models and the window itself: choosing
 * a startup shell, closing and showing again, and importing opened files. Closing a window is
 * finished on the main loop, so those tests run the loop until idle before they look at what
 * remains.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "OrvaneApp/app/AppDelegateSettings_test_util.h"
#include "OrvaneApp/automation/Permissions.h"
#include "OrvaneApp/automation/PermissionsController.h"
#include "OrvaneApp/automation/TerminalQuery.h"
#include "OrvaneApp/settings/model/SettingsConfig.h"
#include "OrvaneApp/settings/model/SettingsModel.h"
#include "OrvaneApp/settings/model/SettingsModel_test_util.h"
#include "OrvaneApp/settings/model/SettingsPanesModel.h"
#include "OrvaneApp/settings/model/StartupShell.h"
#include "OrvaneApp/settings/panes/SettingsController.h"
#include "OrvaneApp/settings/panes/SettingsWindowHost.h"
#include "OrvaneApp/terminal/TerminalSettings.h"
#include "platform/dispatch/MainLoop.h"

namespace orvane {
namespace {

using namespace testing;
using Field = SettingsExportResult::Field;
using Fields = std::vector<Field>;

using Verb = TerminalQuery::Verb;

// Without text, q.text stays empty as an optional, which is how a test below gets an import that
// fails validate(). With check set, an import is only tried and applies nothing.
TerminalQuery settingsQuery(Verb verb, std::optional<std::string> text = std::nullopt, bool check = false) {
  TerminalQuery q;
  q.verb = verb;
  q.text = std::move(text);
  q.check = check;
  return q;
}

struct QueryDesk : delegate_settings_test::SavedSettingsDesk {
  QueryResult ask(const TerminalQuery& settingsQuery, bool changeAllowed = true) {
    // The reply starts as a failure, so a query that is taken but not answered within the call
    // reads as "no reply" instead of passing by accident. The callback writes to this local by
    // reference, so an answer must not come after ask has returned.
    QueryResult reply = std::unexpected(QueryFailure{0, "no reply"});
    // The returned bool says whether the delegate took the query, not whether it succeeded;
    // failures arrive through the callback. A verb that is not about settings, such as list, would
    // fail this expectation.
    EXPECT_TRUE(
        delegate->performSettingsQuery(settingsQuery, changeAllowed, false, [&](QueryResult r) { reply = r; }));
    return reply;
  }
  // The settings window open now.
  std::shared_ptr<SettingsWindowHost> window() const { return delegate->settingsWindow(); }
  // Returns the first match, or "(missing)" for an absent key, so that absence can be told from an
  // empty value. Passing {} asks what resolves when no field has been exported.
  std::string resolved(const Fields& exported, const std::string& key) {
    for (const auto& f : delegate->resolvedSettings(exported))
      if (f.key == key) return f.value;
    return "(missing)";
  }
};

TEST(AppDelegateSettingsQueries, ResolvedThemeFollowsTheAppearance) {
  QueryDesk d;
  // No configuration is applied in this test, so flipping the appearance is enough to change the
  // next resolved theme; no reload is needed in between.
  d.application->dark = true;
  EXPECT_EQ(d.resolved({}, "theme"), "System Dark") << "no explicit configuration: the default pair";
  EXPECT_EQ(d.resolved({}, "appearance"), "dark");
  EXPECT_EQ(d.resolved({}, "window-appearance"), "dark");
  d.application->dark = false;
  EXPECT_EQ(d.resolved({}, "theme"), "System Light");
  EXPECT_EQ(d.resolved({}, "background"), "(missing)") << "no window settings: no colours";
}

TEST(AppDelegateSettingsQueries, ResolvedAutomaticFieldsJoinLinesAndSkipThemes) {
  QueryDesk d;
  d.apply("font-family = Alpha Mono\nfont-family = Beta Mono\n");
  // A field keyed "automatic" names in its value the setting to resolve. Here window-theme adds no
  // entry, font-family adds one, and the explicit font-size is not repeated, which leaves eight
  // entries.
  const auto resolved = d.delegate->resolvedSettings(
      {{"automatic", "window-theme"}, {"automatic", "font-family"}, {"font-size", "3"}});
  std::vector<std::string> keys;
  for (const auto& field : resolved) keys.push_back(field.key);
  EXPECT_EQ(keys, (std::vector<std::string>{"appearance", "theme", "font-family", "window-appearance", "background",
                                            "foreground", "layout.chrome-color", "navigation.line-color"}))
      << "the applied configuration gave the windows their colours";
  // Index 2 is the place of font-family in the order checked above, after appearance and theme.
  // Its two configuration lines become one value, joined by a comma without a space.
  EXPECT_EQ(resolved[2], (Field{"font-family", "Alpha Mono,Beta Mono"}));
}

TEST(AppDelegateSettingsQueries, OtherVerbsAreLeftAndInvalidQueriesFailUnchanged) {
  QueryDesk d;
  bool called = false;
  // A false return leaves the query for other code to serve, so the callback has to stay uncalled
  // or the same query could be answered twice.
  EXPECT_FALSE(
      d.delegate->performSettingsQuery(settingsQuery(Verb::list), true, false, [&](QueryResult) { called = true; }));
  EXPECT_FALSE(called);

  auto invalid = settingsQuery(Verb::settingsImport);
  ASSERT_FALSE(invalid.validate().has_value()) << "an import needs its text";
  // An invalid query is still taken: ask expects true here too, and the reply carries the very
  // error that validate() gives.
  auto bad = d.ask(invalid);
  ASSERT_FALSE(bad.has_value());
  EXPECT_EQ(bad.error(), invalid.validate().error());
}

TEST(AppDelegateSettingsQueries, ExportCarriesFieldsFlagAndResolvedValues) {
  QueryDesk d;
  // Reading needs no right to make changes. Export and keys both succeed with changeAllowed false
  // and pass the flag on in their answer.
  auto reply = d.ask(settingsQuery(Verb::settingsExport), false);
  ASSERT_TRUE(reply.has_value()) << reply.error().message;
  auto json = nlohmann::json::parse(*reply);
  EXPECT_EQ(json["version"], 1);
  EXPECT_EQ(json["changeAllowed"], false);
  EXPECT_FALSE(json["fields"].empty());
  EXPECT_EQ(json["resolved"][0]["key"], "appearance");
  auto keys = d.ask(settingsQuery(Verb::settingsKeys), false);
  ASSERT_TRUE(keys.has_value());
  EXPECT_EQ(nlohmann::json::parse(*keys)["changeAllowed"], false);
  auto themes = d.ask(settingsQuery(Verb::themeList));
  EXPECT_TRUE(themes.has_value());

  // Stays empty until the callback runs, so the assertion below catches a missing answer as well
  // as a failed one. The double dereference goes through the optional and then the result.
  std::optional<QueryResult> direct;
  d.delegate->performTerminalQuery(settingsQuery(Verb::settingsKeys), std::nullopt,
                                   [&](QueryResult r) { direct = r; });
  ASSERT_TRUE(direct && direct->has_value());
  EXPECT_EQ(nlohmann::json::parse(**direct)["changeAllowed"], true) << "the direct path may change settings";
}

TEST(AppDelegateSettingsQueries, ImportChecksWithoutEffectAndRecordsRealChanges) {
  QueryDesk d;
  d.startAutomation();
  // The window is open before the imports so that its own tracking of changes is at work;
  // otherwise the last event count could not reveal a double report.
  d.delegate->showSettings();

  // The same text is imported twice, first as a check, so the difference in events and
  // configuration comes from the flag alone.
  auto checked = d.ask(settingsQuery(Verb::settingsImport, "font-size = 18\n", true));
  ASSERT_TRUE(checked.has_value()) << checked.error().message;
  EXPECT_TRUE(d.settingsEvents().empty());
  EXPECT_EQ(d.delegate->currentConfig(), nullptr) << "a check applies nothing";

  auto applied = d.ask(settingsQuery(Verb::settingsImport, "font-size = 18\n"));
  ASSERT_TRUE(applied.has_value()) << applied.error().message;
  EXPECT_EQ(d.settingsEvents(), std::vector<std::string>{"font-size by app"}) << "no query actor: the application";
  EXPECT_EQ(d.delegate->terminalSettings().fontSize, 18);
  EXPECT_EQ(SettingsConfig::value("font-size", d.delegate->currentConfig()), "18");
  // Draining the loop lets a deferred report from the window arrive before the events are counted
  // again.
  platform::MainLoop::runUntilIdle();
  EXPECT_EQ(d.settingsEvents().size(), 1u) << "the window's tracking does not report the keys again";

  auto refused = d.ask(settingsQuery(Verb::settingsImport, "no-such-key = 1\n"));
  ASSERT_FALSE(refused.has_value());
  EXPECT_EQ(refused.error().code, ReplyCode::cannotServe);
}

TEST(AppDelegateSettingsQueries, TheStartupShellIsTheSavedOneUntilTheSettingsChangeIt) {
  QueryDesk d;
  d.defaults->set(std::string(StartupShell::pathKey), std::string("/bin/sh"));
  auto command = d.delegate->terminalSettings().startupShellCommand();
  ASSERT_TRUE(command.has_value());
  EXPECT_NE(command->find("/bin/sh"), std::string::npos) << *command;

  auto models = d.delegate->makeSettingsModel();
  StartupShell none;
  // makeSettingsModel has already tied the panes model to the delegate, so this choice replaces
  // the saved shell in terminalSettings() at once, with no turn of the main loop.
  models.panes->setStartupShell(none);
  EXPECT_EQ(d.delegate->terminalSettings().startupShellCommand(), none.usableCommand());
}

// A program started by a startup shell chosen while the application runs
// is told from that shell when it calls: the shell counts among the
// installed ones from the change on, not from the next launch.
TEST(AppDelegateSettingsQueries, AStartupShellChosenWhileRunningCountsAsAShellForCallers) {
  QueryDesk d;
  d.startAutomation();
  const auto& controller = d.commands->permissionsController();
  ASSERT_TRUE(controller);
  const std::filesystem::path shell = d.home.path / "myshell";
  std::ofstream(shell) << "#!/bin/sh\n";
  std::filesystem::permissions(shell, std::filesystem::perms::owner_all);
  // Creating an executable file does not make it a known shell. Only with this established does
  // the last expectation prove that the choice itself added it.
  ASSERT_FALSE(controller->processes().installedShells().contains(shell.string()));

  auto models = d.delegate->makeSettingsModel();
  StartupShell chosen;
  chosen.path = shell.string();
  ASSERT_TRUE(models.panes->setStartupShell(chosen)) << models.panes->startupShellError().value_or("");
  EXPECT_TRUE(controller->processes().installedShells().contains(shell.string()));
}

TEST(AppDelegateSettingsQueries, ClosingTheWindowRemembersPageAndFrameUnlessShownAgain) {
  QueryDesk d;
  // Saved before automation starts, so that the program is there to be listed. The stored key "k"
  // turns up in the identifier "key:k" used for the removal below.
  Permissions({{"k", {"tool", {Permissions::Permission::readPanes}, {}}}}).save(d.defaults.defaults.get());
  d.startAutomation();
  d.delegate->showSettings();
  // Held by the delegate only: the window must go before the models its
  // views watch.
  const std::weak_ptr<SettingsWindowHost> first = d.window();
  ASSERT_FALSE(first.expired());
  // The shared pointer from lock() ends with this statement, so the reference keeps nothing alive.
  // It is valid while the delegate holds the window and must not be used after the second close
  // has been processed.
  SettingsWindowHost& window = *first.lock();
  EXPECT_TRUE(window.isVisible());
  ASSERT_EQ(d.delegate->settingsPanes()->automationPrograms().size(), 1u);
  EXPECT_EQ(d.delegate->settingsPanes()->automationPrograms()[0].name, "tool");
  d.delegate->settingsPanes()->removeAutomationProgram("key:k");
  EXPECT_TRUE(d.commands->permissionsController()->permissions().listings().empty());
  EXPECT_TRUE(d.delegate->settingsPanes()->automationPrograms().empty()) << "the pane lists what is left";
  window.showPage(SettingsDestination::shortcuts);
  window.setFrame({{30, 40}, {910, 655}});
  // The later checks compare with the frame the window reports, so they hold even if it adjusts
  // the requested one.
  const platform::Rect frame = window.frame();
  // Closing leaves the release to a later turn of the loop. Showing the settings before that turn
  // keeps the same window, hence the unchanged address below.
  window.window().performClose();
  d.delegate->showSettings();  // shown again within the same turn
  platform::MainLoop::runUntilIdle();
  EXPECT_NE(d.delegate->settingsController(), nullptr);
  EXPECT_EQ(d.window().get(), &window);

  // Nothing shows the window again this time, so the loop run drops controller and window, while
  // the page and frame stay with the delegate.
  window.window().performClose();
  platform::MainLoop::runUntilIdle();
  EXPECT_EQ(d.delegate->settingsController(), nullptr);
  EXPECT_TRUE(first.expired()) << "the delegate lets the closed window go";
  EXPECT_EQ(d.delegate->settingsDestination(), SettingsDestination::shortcuts);
  EXPECT_EQ(d.delegate->settingsFrame(), frame);

  // Agent setup asks for its own page, which wins over the remembered shortcuts page; the
  // remembered frame is still used.
  d.delegate->showAgentSetup();
  const auto next = d.window();
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(next->page(), SettingsDestination::agents);
  EXPECT_EQ(next->frame(), frame);
}

TEST(AppDelegateSettingsQueries, OpenedFilesAreImportedInOrderAfterOneQuestion) {
  QueryDesk d;
  d.delegate->showAgentSetup();
  TempFolder folder;
  const auto good = folder.path / "a.orvane";
  std::ofstream(good) << "# Orvane settings and theme\nfont-size = 17\n";
  const auto missing = folder.path / "b.orvane";
  d.delegate->setPendingSettingsFiles(
      {"https://example.com/x.orvane", good.string(), "file://" + missing.string()});
  d.delegate->importPendingSettingsFiles();
  // One question covers both files and one alert reports the failure. The failed file does not
  // undo the good one, whose size of 17 is in effect.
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

  // From here the question is answered with no. With the alerts cleared, the refused import brings
  // the count to 1, and the next call adds none because no file is pending.
  d.application->confirms = false;
  d.application->alerts.clear();
  d.delegate->setPendingSettingsFiles({good.string()});
  d.delegate->importPendingSettingsFiles();
  EXPECT_EQ(d.application->alerts.size(), 1u) << "a refusal imports nothing";
  d.delegate->importPendingSettingsFiles();
  EXPECT_EQ(d.application->alerts.size(), 1u) << "the refused files are forgotten";
}

TEST(AppDelegateSettingsQueries, AnOpenedFileChangesProtectedSettingsOnlyWhenTheQuestionAllowsIt) {
  QueryDesk d;
  TempFolder folder;
  const auto file = folder.path / "secure.orvane";
  std::ofstream(file) << "# Orvane settings and theme\nmacos-auto-secure-input = false\n";
  std::vector<std::string> asked;
  bool allow = false;
  // Both variables are captured by reference: allow can be flipped between two openings, and asked
  // collects one entry for each question.
  d.commands->setProtectedQuestion([&](const std::string& name, const std::string& changes) {
    asked.push_back(name + ": " + changes);
    return allow;
  });
  // Gives no value while there is no explicit configuration, so the check after the refusal passes
  // whether the setting is absent or still true.
  auto secureInput = [&]() -> std::optional<std::string> {
    plinket_config_t saved = d.delegate->explicitConfig();
    return saved ? SettingsConfig::value("macos-auto-secure-input", saved) : std::nullopt;
  };
  auto open = [&] {
    d.delegate->setPendingSettingsFiles({file.string()});
    d.delegate->importPendingSettingsFiles();
  };

  open();
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0], "secure.orvane: Secure input for passwords (macos-auto-secure-input): true \u2192 false");
  EXPECT_NE(secureInput(), "false");
  EXPECT_EQ(d.application->alerts.size(), 1u) << "only the import question: a refusal is no failure to report";

  allow = true;
  open();
  EXPECT_EQ(asked.size(), 2u);
  EXPECT_EQ(secureInput(), "false");
  // The alerts are not cleared between the two openings, so 2 means one import question for each
  // and no failure.
  EXPECT_EQ(d.application->alerts.size(), 2u);
}

}  // namespace
}  // namespace orvane
