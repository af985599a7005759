/*
 * Runs the settings verbs against a delegate with saved settings and checks both the replies and
 * what they leave behind. QueryDesk sends each query straight to the settings answers and hands
 * back the reply, so most tests read as question and answer. Tests that depend on a configuration
 * apply or import it first, because the resolved colours and the engine's current configuration
 * are absent until then.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "OrvaneApp/app/AppDelegateSettings_test_util.h"
#include "OrvaneApp/automation/TerminalQuery.h"
#include "OrvaneApp/settings/model/SettingsConfig.h"
#include "OrvaneApp/settings/model/SettingsModel.h"
#include "OrvaneApp/settings/model/SettingsModel_test_util.h"
#include "OrvaneApp/settings/model/SettingsPanesModel.h"
#include "OrvaneApp/terminal/TerminalSettings.h"
#include "platform/dispatch/MainLoop.h"

namespace orvane {
namespace {

using namespace testing;
using Field = SettingsExportResult::Field;
using Fields = std::vector<Field>;

using Verb = TerminalQuery::Verb;

// Without text or check this is the bare verb, which is enough for the export, the keys and the
// theme list but leaves an import invalid.
TerminalQuery settingsQuery(Verb verb, std::optional<std::string> text = std::nullopt, bool check = false) {
  TerminalQuery q;
  q.verb = verb;
  q.text = std::move(text);
  q.check = check;
  return q;
}

// A desk whose helpers query the settings answers directly, with protected changes never allowed.
struct QueryDesk : delegate_settings_test::SavedSettingsDesk {
  QueryResult ask(const TerminalQuery& settingsQuery, bool changeAllowed = true) {
    // Stays in place when the completion is never called, so a missing reply shows as failure code
    // 0 and not as an empty success.
    QueryResult reply = std::unexpected(QueryFailure{0, "no reply"});
    // The completion writes to a local variable, so this helper suits only verbs that reply before
    // perform returns. The expectation also fails for a verb the settings answers do not take.
    EXPECT_TRUE(delegate->queryAnswers()->settingsAnswers().perform(settingsQuery, changeAllowed, false,
                                                                    [&](QueryResult r) { reply = r; }));
    return reply;
  }
  std::string resolved(const Fields& exported, const std::string& key) {
    for (const auto& f : delegate->queryAnswers()->settingsAnswers().resolvedSettings(exported))
      if (f.key == key) return f.value;
    // A marker distinct from an empty value, so a test can tell a key that was left out from one
    // resolved to nothing.
    return "(missing)";
  }
};

// The export passed in is empty, so the appearance and theme rows must come without any automatic
// field asking for them.
TEST(SettingsAnswers, ResolvedThemeFollowsTheAppearance) {
  QueryDesk d;
  d.application->dark = true;
  EXPECT_EQ(d.resolved({}, "theme"), "System Dark") << "no explicit configuration: the default pair";
  EXPECT_EQ(d.resolved({}, "appearance"), "dark");
  EXPECT_EQ(d.resolved({}, "window-appearance"), "dark");
  d.application->dark = false;
  EXPECT_EQ(d.resolved({}, "theme"), "System Light");
  EXPECT_EQ(d.resolved({}, "background"), "(missing)") << "no window settings: no colours";
}

TEST(SettingsAnswers, ResolvedAutomaticFieldsJoinLinesAndSkipThemes) {
  QueryDesk d;
  d.apply("font-family = Alpha Mono\nfont-family = Beta Mono\n");
  // An automatic field has "automatic" as its key and the setting's name as its value. Of the
  // three given, only font-family adds a row: window-theme is skipped, and font-size has a value
  // of its own.
  const auto resolved = d.delegate->queryAnswers()->settingsAnswers().resolvedSettings(
      {{"automatic", "window-theme"}, {"automatic", "font-family"}, {"font-size", "3"}});
  std::vector<std::string> keys;
  for (const auto& field : resolved) keys.push_back(field.key);
  // Compares the order as well as the names, which the index 2 below relies on.
  EXPECT_EQ(keys,
            (std::vector<std::string>{"appearance", "theme", "font-family", "window-appearance", "background",
                                      "foreground", "layout.chrome-color", "navigation.line-color"}))
      << "the applied configuration gave the windows their colours";
  EXPECT_EQ(resolved[2], (Field{"font-family", "Alpha Mono,Beta Mono"}));
}

// A false return must leave the completion uncalled, so that the query can still be answered
// elsewhere without a second reply.
TEST(SettingsAnswers, OtherVerbsAreLeftAndInvalidQueriesFailUnchanged) {
  QueryDesk d;
  bool called = false;
  EXPECT_FALSE(d.delegate->queryAnswers()->settingsAnswers().perform(settingsQuery(Verb::list), true, false,
                                                                     [&](QueryResult) { called = true; }));
  EXPECT_FALSE(called);

  auto invalid = settingsQuery(Verb::settingsImport);
  // Stops the test here if the query is valid, since reading error() below needs a failed
  // validation.
  ASSERT_FALSE(invalid.validate().has_value()) << "an import needs its text";
  auto bad = d.ask(invalid);
  ASSERT_FALSE(bad.has_value());
  EXPECT_EQ(bad.error(), invalid.validate().error());
}

TEST(SettingsAnswers, ExportCarriesFieldsFlagAndResolvedValues) {
  QueryDesk d;
  // Changes are not allowed here, yet the export must succeed and report that as a flag: reading
  // settings needs no permission to change them.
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

  // The outer optional tells whether the completion ran at all, the inner result whether it
  // succeeded, hence the double dereference below.
  std::optional<QueryResult> direct;
  d.delegate->queryAnswers()->performTerminalQuery(settingsQuery(Verb::settingsKeys), std::nullopt,
                                                   [&](QueryResult r) { direct = r; });
  ASSERT_TRUE(direct && direct->has_value());
  EXPECT_EQ(nlohmann::json::parse(**direct)["changeAllowed"], true) << "the direct path may change settings";
}

TEST(SettingsAnswers, ImportChecksWithoutEffectAndRecordsRealChanges) {
  QueryDesk d;
  d.startAutomation();
  // The settings window is open from here on, so its own tracking of changes runs beside the
  // import's report and could repeat it.
  d.delegate->showSettings();

  auto checked = d.ask(settingsQuery(Verb::settingsImport, "font-size = 18\n", true));
  ASSERT_TRUE(checked.has_value()) << checked.error().message;
  EXPECT_TRUE(d.settingsEvents().empty());
  // Holds only before the first real import, which gives the engine its configuration.
  EXPECT_EQ(d.delegate->engineSettings().currentConfig(), nullptr) << "a check applies nothing";

  auto applied = d.ask(settingsQuery(Verb::settingsImport, "font-size = 18\n"));
  ASSERT_TRUE(applied.has_value()) << applied.error().message;
  EXPECT_EQ(d.settingsEvents(), std::vector<std::string>{"font-size by app"})
      << "no query actor: the application";
  EXPECT_EQ(d.delegate->terminalSettings().fontSize, 18);
  EXPECT_EQ(SettingsConfig::value("font-size", d.delegate->engineSettings().currentConfig()), "18");
  // Runs the work still queued on the main loop, so that a late second report of font-size would
  // be counted below.
  platform::MainLoop::runUntilIdle();
  EXPECT_EQ(d.settingsEvents().size(), 1u) << "the window's tracking does not report the keys again";

  auto refused = d.ask(settingsQuery(Verb::settingsImport, "no-such-key = 1\n"));
  ASSERT_FALSE(refused.has_value());
  EXPECT_EQ(refused.error().code, ReplyCode::cannotServe);
}

}  // namespace
}  // namespace orvane
