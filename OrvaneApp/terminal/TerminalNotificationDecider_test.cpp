/*
 * Runs the decider with its real policy, from stored settings through paneNotificationPreferences
 * to the finished delivery. One test walks a table of delivery modes, focus states and
 * permissions; the other covers the event names and the off switch.
 */
#include "OrvaneApp/terminal/TerminalNotificationDecider.h"

#include <gtest/gtest.h>

namespace orvane {
namespace {

using Delivery = NotificationSettings::Delivery;
using Authorization = PaneNotificationAuthorization;

// Each row gives a delivery mode, whether the application is active, whether the terminal is
// focused, the permission, and the expected outcome. The last row shows that even "always"
// delivers nothing while permission is unknown.
TEST(TerminalNotificationDecider, AProgramsRequestFollowsTheStoredSettingsAndTheFocusRule) {
  struct Case {
    Delivery delivery;
    bool appActive;
    bool terminalFocused;
    Authorization authorization;
    bool delivered;
  } cases[] = {
      {Delivery::appInactive, false, false, Authorization::authorized, true},
      {Delivery::appInactive, true, false, Authorization::authorized, false},
      {Delivery::terminalUnfocused, true, false, Authorization::authorized, true},
      {Delivery::terminalUnfocused, true, true, Authorization::authorized, false},
      {Delivery::always, true, true, Authorization::authorized, true},
      {Delivery::always, false, false, Authorization::unknown, false},
  };
  // One decider serves all rows, so its policy carries its limits from one row to the next.
  TerminalNotificationDecider decider;
  const PaneNotificationEvent event{.terminal = TerminalUUID::random(),
                                    .source = {PaneNotificationSource::Program{"", "done"}},
                                    .origin = {.terminal = "bash"}};
  double now = 0;
  for (const Case& c : cases) {
    NotificationSettings stored;
    // Must be set by hand, because stored settings start switched off.
    stored.enabled = true;
    stored.includeDetails = true;
    stored.delivery = c.delivery;
    // Far enough apart that no rate limit counts.
    now += 1000;
    const PaneNotificationContext context{.settings = paneNotificationPreferences(stored),
                                          .authorization = c.authorization,
                                          .appActive = c.appActive,
                                          .terminalFocused = c.terminalFocused,
                                          .now = now};
    const std::optional<PaneNotificationDelivery> delivery = decider.decide(event, context);
    ASSERT_EQ(delivery.has_value(), c.delivered) << static_cast<int>(c.delivery) << c.appActive << c.terminalFocused;
    // A refused row has no texts to compare.
    if (!delivery) continue;
    EXPECT_EQ(delivery->kind, "program-request");
    // The program sent an empty title, so the application's name takes its place and the origin's
    // terminal name becomes the subtitle.
    EXPECT_EQ(delivery->title, "Orvane");
    EXPECT_EQ(delivery->subtitle, "bash");
    EXPECT_EQ(delivery->body, "done");
  }
}

TEST(TerminalNotificationDecider, TheStoredEventsAreTheControllersAndOffDeliversNothing) {
  NotificationSettings stored;
  EXPECT_EQ(paneNotificationPreferences(stored).events, std::vector<std::string>{"program-request"});
  // Set in the opposite order to the one expected below, to show that the result does not follow
  // the assignment.
  stored.events = {NotificationEvent::bell, NotificationEvent::commandFailed};
  const PaneNotificationPreferences preferences = paneNotificationPreferences(stored);
  EXPECT_EQ(preferences.events, (std::vector<std::string>{"command-failed", "bell"}));
  EXPECT_FALSE(preferences.enabled);

  TerminalNotificationDecider decider;
  // The bell is among the chosen events and permission is given, so the off switch is left as the
  // reason for the refusal.
  const PaneNotificationEvent bell{.terminal = TerminalUUID::random(), .source = {PaneNotificationSource::Bell{}}};
  EXPECT_FALSE(decider.decide(bell, {.settings = preferences, .authorization = Authorization::authorized}))
      << "notifications are off";
}

}  // namespace
}  // namespace orvane
