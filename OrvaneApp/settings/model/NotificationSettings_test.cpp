/*
 * Checks that notification settings survive the trip through a real defaults store, that bad
 * stored values fall back as intended, and that the text conversions and stand-by actions answer
 * correctly. The store tests share a fixture that opens UserDefaults in a fresh temporary folder,
 * so they neither see the user's settings nor each other's. They write raw values or call save,
 * then read back through load. The remaining tests need no store and call the functions directly.
 */
#include "OrvaneApp/settings/model/NotificationSettings.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

#include "platform/foundation/UserDefaults.h"

namespace orvane {
namespace {

using platform::DefaultsArray;
using platform::UserDefaults;
using E = NotificationEvent;

struct NotificationSettingsStore : ::testing::Test {
  std::filesystem::path folder;
  std::shared_ptr<UserDefaults> defaults;
  NotificationSettingsStore() {
    // mkdtemp replaces the X characters in place, so the pattern must be a writable array, not a
    // pointer to a literal.
    char pattern[] = "/tmp/orvane-notification-settings-XXXXXX";
    folder = mkdtemp(pattern);
    defaults = UserDefaults::open("dev.orvane.Test", folder);
  }
  ~NotificationSettingsStore() override {
    // The fixture lets go of the store before its folder is deleted.
    defaults.reset();
    std::filesystem::remove_all(folder);
  }
};

TEST_F(NotificationSettingsStore, AnEmptyStoreLoadsTheDefaults) {
  auto settings = NotificationSettings::load(defaults.get());
  EXPECT_EQ(settings, NotificationSettings{});
  // A null store must behave just like an empty one.
  EXPECT_EQ(NotificationSettings::load(nullptr), NotificationSettings{});
  EXPECT_FALSE(settings.enabled);
  EXPECT_EQ(settings.events, std::set<E>{E::programRequest});
  EXPECT_EQ(settings.minimumCommandSeconds, 30);
  EXPECT_EQ(settings.delivery, NotificationSettings::Delivery::appInactive);
  EXPECT_FALSE(settings.sound || settings.includeDetails);
}

TEST_F(NotificationSettingsStore, StoredValuesLoadKeyByKey) {
  struct Case {
    platform::DefaultsValue stored;
    int minimum;
  };
  // Covers both ends of the range and the values just outside it. \"45\" and 45.0 would be valid
  // durations, but they are stored as text and as a double, so they fall back to 30 as well.
  const Case minimums[] = {{0, 30}, {-5, 30}, {86401, 30}, {86400, 86400}, {1, 1}, {"45", 30}, {45.0, 30}};
  for (const auto& c : minimums) {
    defaults->set(NotificationSettings::durationKey, c.stored);
    EXPECT_EQ(NotificationSettings::load(defaults.get()).minimumCommandSeconds, c.minimum);
  }
  // The unknown name is dropped and the two known ones stay, in contrast to the list with a number
  // in it further down.
  defaults->set(NotificationSettings::eventsKey, DefaultsArray{"task-done", "bell", "no-such-event"});
  defaults->set(NotificationSettings::deliveryKey, "sometimes");
  // Text is not read as a switch, so enabled stays false.
  defaults->set(NotificationSettings::enabledKey, "yes");
  defaults->set(NotificationSettings::soundKey, true);
  auto settings = NotificationSettings::load(defaults.get());
  EXPECT_EQ(settings.events, (std::set<E>{E::taskDone, E::bell}));
  EXPECT_EQ(settings.delivery, NotificationSettings::Delivery::appInactive);
  EXPECT_FALSE(settings.enabled);
  EXPECT_TRUE(settings.sound);

  // An empty list is a real choice and must not be taken for a missing one, which would bring
  // programRequest back.
  defaults->set(NotificationSettings::eventsKey, DefaultsArray{});
  EXPECT_TRUE(NotificationSettings::load(defaults.get()).events.empty());
  // The 3 is not text, so the whole list is rejected, \"bell\" included, and the default set
  // returns.
  defaults->set(NotificationSettings::eventsKey, DefaultsArray{"bell", 3});
  EXPECT_EQ(NotificationSettings::load(defaults.get()).events, std::set<E>{E::programRequest});
}

TEST_F(NotificationSettingsStore, SaveWritesEveryKeyAndResetRemovesThem) {
  NotificationSettings settings;
  settings.enabled = true;
  settings.events = {E::bell, E::programRequest};
  // Zero is out of range: save stores 30 in its place and leaves this object unchanged, so the
  // field is set to 30 by hand before the comparison below.
  settings.minimumCommandSeconds = 0;
  settings.delivery = NotificationSettings::Delivery::always;
  settings.includeDetails = true;
  settings.save(*defaults);
  // The stored order is that of kNotificationEvents, not the order in which the set was filled
  // above.
  EXPECT_EQ(defaults->array(NotificationSettings::eventsKey), (DefaultsArray{"program-request", "bell"}));
  EXPECT_EQ(defaults->integer(NotificationSettings::durationKey), 30);
  EXPECT_EQ(defaults->string(NotificationSettings::deliveryKey), "always");
  auto loaded = NotificationSettings::load(defaults.get());
  settings.minimumCommandSeconds = 30;
  EXPECT_EQ(loaded, settings);
  NotificationSettings::reset(*defaults);
  EXPECT_EQ(NotificationSettings::load(defaults.get()), NotificationSettings{});
}

TEST(NotificationSettingsTest, ParseDuration) {
  struct Case {
    std::string_view text;
    std::optional<int> seconds;
  };
  // A no-break space and an ideographic space are trimmed like ordinary blanks, but a newline is
  // not. The twenty-digit number overflows int64_t, whose largest value has nineteen digits, and
  // the last case is 90 in Arabic-Indic digits.
  const Case cases[] = {
      {" 90\t", 90},    {"\u00a090\u3000", 90}, {"", std::nullopt},    {"   ", std::nullopt},
      {"+90", std::nullopt}, {"1.5", std::nullopt},  {"90s", std::nullopt}, {"0", std::nullopt},
      {"86401", std::nullopt}, {"86400", 86400},     {"90\n", std::nullopt}, {"99999999999999999999", std::nullopt},
      {"\u0669\u0660", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(NotificationSettings::parseDuration(c.text), c.seconds) << c.text;
}

TEST(NotificationSettingsTest, EventTextsAndKeys) {
  EXPECT_EQ(notificationEventSettingsKey(E::taskBlocked), "notifications.event.task-blocked");
  EXPECT_EQ(notificationEventFromRaw("command-failed"), E::commandFailed);
  EXPECT_FALSE(notificationEventFromRaw("Bell"));
  EXPECT_EQ(notificationEventTitle(E::bell), "Terminal bell");
  EXPECT_EQ(notificationEventAliases(E::taskError).size(), 9u);
  // Both events use the shared task list, so their aliases must be equal.
  EXPECT_EQ(notificationEventAliases(E::taskError), notificationEventAliases(E::taskDone));
  EXPECT_EQ(notificationAuthorizationFromRaw("notDetermined"), NotificationAuthorization::notDetermined);
  EXPECT_TRUE(notificationAuthorizationCanDeliver(NotificationAuthorization::authorized));
  EXPECT_FALSE(notificationAuthorizationCanDeliver(NotificationAuthorization::unknown));
  EXPECT_EQ(NotificationSettings::deliveryFromRaw("terminal-unfocused"), NotificationSettings::Delivery::terminalUnfocused);
}

TEST(NotificationSettingsTest, UnavailableActionsAnswerAtOnce) {
  auto actions = NotificationSettingsActions::unavailable();
  std::optional<NotificationAuthorization> got;
  // The completion captures a local by reference and the result is checked on the next line, which
  // works because the stand-by action calls it before returning.
  actions.requestAuthorization([&](NotificationAuthorization a) { got = a; });
  EXPECT_EQ(got, NotificationAuthorization::unknown);
  std::optional<std::string> reason;
  actions.sendTest([&](std::optional<std::string> r) { reason = r; });
  EXPECT_EQ(reason, "Notifications are unavailable.");
  // An empty function converts to false, which is how a caller learns that there is nothing to
  // open.
  EXPECT_FALSE(actions.openSystemSettings);
}

}  // namespace
}  // namespace orvane
