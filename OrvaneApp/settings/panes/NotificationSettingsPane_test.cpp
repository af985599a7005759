/*
 * Drives the notifications pane against the fixture's model and checks both the texts it shows and
 * the settings that end up stored. The fixture records permission refreshes, permission requests,
 * test sends and settings changes; tests play the system's part by calling a recorded callback
 * with an answer. The duration tests centre on one rule: the field keeps what was typed, while the
 * stored number moves only on valid input or a change from elsewhere.
 */
#include "OrvaneApp/settings/panes/NotificationSettingsPane.h"

#include <gtest/gtest.h>

#include "OrvaneApp/settings/model/SettingsPanesModel_test_util.h"

namespace orvane {
namespace {

using Auth = NotificationAuthorization;

// Base classes are constructed before members, so the fixture's panes exists by the time the
// pane's initializer dereferences it.
struct NotificationPaneTest : panes_test::PanesFixture, ::testing::Test {
  NotificationSettingsPane pane{*panes};
};

TEST_F(NotificationPaneTest, AppearingFillsTheFieldAndAsksForThePermission) {
  pane.appear();
  EXPECT_EQ(pane.durationText(), "30");
  EXPECT_FALSE(pane.durationMessage());
  ASSERT_EQ(refreshes.size(), 1u);
  EXPECT_EQ(pane.permissionText(), notificationAuthorizationDescription(Auth::unknown));
  // Plays the system's answer. The pane holds no permission state, so its text and button follow
  // the model without another appear.
  refreshes[0](Auth::denied);
  EXPECT_EQ(pane.permissionText(), notificationAuthorizationDescription(Auth::denied));
  EXPECT_TRUE(pane.showsOpenSystemSettings());
  pane.openSystemSettings();
  EXPECT_EQ(systemSettingsOpened, 1);
  refreshes[0](Auth::authorized);
  EXPECT_FALSE(pane.showsOpenSystemSettings());
}

// Where the desktop has no notification settings to open, a refusal
// offers no button that would do nothing.
TEST_F(NotificationPaneTest, ARefusalOffersNoButtonWhereTheDesktopHasNoSettingsToOpen) {
  SettingsPanesCallbacks callbacks;
  callbacks.notificationActions = NotificationSettingsActions::unavailable();
  // Answers denied inside the appear call itself, so the refusal is in place while the action that
  // opens the settings is still the unavailable one.
  callbacks.notificationActions.refreshAuthorization = [](auto answer) { answer(Auth::denied); };
  SettingsPanesModel model(*store, *settings, std::move(callbacks));
  NotificationSettingsPane bare{model};
  bare.appear();
  EXPECT_EQ(bare.permissionText(), notificationAuthorizationDescription(Auth::denied));
  EXPECT_FALSE(bare.showsOpenSystemSettings());
}

TEST_F(NotificationPaneTest, EveryValidKeystrokeIsStoredAtOnce) {
  pane.appear();
  struct Case {
    std::string text;
    bool valid;
    int stored;
  };
  // The cases run in order on one pane, so an invalid text must leave the number of the last valid
  // one: " 45\t" stores 45, the seven invalid texts after it keep 45, then "1" stores 1 and "-1"
  // leaves it.
  const Case cases[] = {
      {"86400", true, 86400}, {" 45\t", true, 45}, {"0", false, 45},   {"86401", false, 45},
      {"+5", false, 45},      {"1.5", false, 45},  {"1e3", false, 45}, {"٣", false, 45},
      {"", false, 45},        {"1", true, 1},      {"-1", false, 1},
  };
  for (const auto& c : cases) {
    pane.editDuration(c.text);
    EXPECT_EQ(pane.durationText(), c.text) << "the field keeps what was typed";
    EXPECT_EQ(pane.durationMessage().has_value(), !c.valid) << c.text;
    EXPECT_EQ(panes->notifications().minimumCommandSeconds, c.stored) << c.text;
    // A redraw after each keystroke. The stored number came from the field itself, so even " 45\t"
    // keeps its blanks.
    pane.synchronise();
    EXPECT_EQ(pane.durationText(), c.text);
  }
  EXPECT_EQ(pane.durationMessage(), NotificationSettingsPane::durationError);
}

TEST_F(NotificationPaneTest, AnEquivalentTextIsNotRewrittenButAChangeElsewhereIs) {
  pane.appear();
  const size_t changes = notificationChanges.size();
  pane.editDuration("030");
  EXPECT_EQ(notificationChanges.size(), changes) << "30 is stored already";
  pane.synchronise();
  EXPECT_EQ(pane.durationText(), "030");

  // "abc" stores nothing, so the field has still seen 30. The 90 set elsewhere differs from that
  // and does not match the text, so it replaces it and clears the error.
  pane.editDuration("abc");
  NotificationSettings elsewhere = panes->notifications();
  elsewhere.minimumCommandSeconds = 90;
  panes->setNotifications(elsewhere);
  pane.synchronise();
  EXPECT_EQ(pane.durationText(), "90");
  EXPECT_FALSE(pane.durationMessage());
}

// The page redraws after the user typed on: the value the field stored
// itself is no change from elsewhere to replace the newer text with.
TEST_F(NotificationPaneTest, ARedrawAfterTheNextKeystrokeKeepsItsText) {
  pane.appear();
  pane.editDuration("8640");
  // The first edit stored 8640 and marked it as seen; 86401 is one past the limit and stores
  // nothing. The redraw then compares 8640 with 8640 and returns before it touches the text.
  pane.editDuration("86401");
  pane.synchronise();
  EXPECT_EQ(pane.durationText(), "86401");
  EXPECT_EQ(pane.durationMessage(), NotificationSettingsPane::durationError);
  EXPECT_EQ(panes->notifications().minimumCommandSeconds, 8640);
}

TEST_F(NotificationPaneTest, SwitchesEditACopyOfTheSettings) {
  pane.appear();
  pane.setEnabled(true);
  EXPECT_EQ(requests.size(), 1u) << "turning on while undecided asks";
  pane.setEvent(NotificationEvent::bell, true);
  pane.setEvent(NotificationEvent::programRequest, false);
  pane.setDelivery(NotificationSettings::Delivery::always);
  pane.setSound(true);
  pane.setIncludeDetails(true);
  pane.setEnabled(false);
  const auto& s = panes->notifications();
  EXPECT_FALSE(s.enabled);
  EXPECT_TRUE(pane.eventChosen(NotificationEvent::bell)) << "event choices stay while off";
  EXPECT_FALSE(pane.eventChosen(NotificationEvent::programRequest));
  EXPECT_EQ(s.delivery, NotificationSettings::Delivery::always);
  EXPECT_TRUE(s.sound);
  EXPECT_TRUE(s.includeDetails);
  // Loading afresh from the store shows that the edits were persisted, not just held by the model.
  EXPECT_EQ(NotificationSettings::load(store), s);
}

TEST_F(NotificationPaneTest, TheTestBlockShowsTheLastOutcome) {
  EXPECT_EQ(pane.testText(), NotificationSettingsPane::testDefaultText);
  pane.sendTest();
  EXPECT_EQ(pane.testText(), "Sending…");
  tests.at(0)("Notifications are unavailable.");
  EXPECT_EQ(pane.testText(), "Notifications are unavailable.");
  // A settings change drops the last outcome, so the default text comes back.
  pane.setSound(true);
  EXPECT_EQ(pane.testText(), NotificationSettingsPane::testDefaultText);
  EXPECT_EQ(NotificationSettingsPane::durationHelp(),
            "How long a command must run before its completion or failure notifies you. Default: 30 s.");
}

}  // namespace
}  // namespace orvane
