// The user's choices about desktop notifications: which events notify,
// what the system allows, the stored settings with their defaults-store
// keys, and the actions the settings pane uses to talk to the system. No
// interface and no policy: the notification policy decides from these.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "OrvaneApp/jobs/TerminalNotificationEvent.h"

namespace orvane {

namespace platform {
class UserDefaults;
}

// The policy's event kinds are the settings' events.
using NotificationEvent = NotificationKind;

inline constexpr std::array<NotificationEvent, 7> kNotificationEvents = {
    NotificationEvent::programRequest, NotificationEvent::commandSucceeded, NotificationEvent::commandFailed,
    NotificationEvent::taskBlocked,    NotificationEvent::taskDone,         NotificationEvent::taskError,
    NotificationEvent::bell,
};

std::optional<NotificationEvent> notificationEventFromRaw(std::string_view raw);
std::string_view notificationEventTitle(NotificationEvent event);
std::string_view notificationEventHelp(NotificationEvent event);
const std::vector<std::string_view>& notificationEventAliases(NotificationEvent event);
// The key of one event's switch in the settings catalogue and files.
std::string notificationEventSettingsKey(NotificationEvent event);

enum class NotificationAuthorization { unknown, notDetermined, denied, authorized };

std::string_view notificationAuthorizationRawValue(NotificationAuthorization authorization);
std::optional<NotificationAuthorization> notificationAuthorizationFromRaw(std::string_view raw);
std::string_view notificationAuthorizationDescription(NotificationAuthorization authorization);
inline bool notificationAuthorizationCanDeliver(NotificationAuthorization authorization) {
  return authorization == NotificationAuthorization::authorized;
}

struct NotificationSettings {
  enum class Delivery { appInactive, terminalUnfocused, always };
  static constexpr std::array<Delivery, 3> allDeliveries = {Delivery::appInactive, Delivery::terminalUnfocused,
                                                            Delivery::always};
  static std::string_view rawValue(Delivery delivery);
  static std::optional<Delivery> deliveryFromRaw(std::string_view raw);
  static std::string_view title(Delivery delivery);

  static constexpr int minimumDuration = 1;
  static constexpr int maximumDuration = 86400;
  static constexpr std::string_view enabledKey = "notifications.enabled";
  static constexpr std::string_view eventsKey = "notifications.events";
  static constexpr std::string_view durationKey = "notifications.minimumCommandSeconds";
  static constexpr std::string_view deliveryKey = "notifications.delivery";
  static constexpr std::string_view soundKey = "notifications.sound";
  static constexpr std::string_view detailsKey = "notifications.details";

  bool enabled = false;
  std::set<NotificationEvent> events = {NotificationEvent::programRequest};
  int minimumCommandSeconds = 30;
  Delivery delivery = Delivery::appInactive;
  bool sound = false;
  bool includeDetails = false;

  friend bool operator==(const NotificationSettings&, const NotificationSettings&) = default;

  bool includes(NotificationEvent event) const { return events.contains(event); }
  static bool validDuration(int64_t seconds) { return seconds >= minimumDuration && seconds <= maximumDuration; }
  // A duration the user typed: digits only, blanks around allowed.
  static std::optional<int> parseDuration(std::string_view text);

  // Values of the wrong type or out of range fall back key by key.
  static NotificationSettings load(const platform::UserDefaults* defaults);
  void save(platform::UserDefaults& defaults) const;
  static void reset(platform::UserDefaults& defaults);
};

// How the settings pane reaches the system's notification service.
struct NotificationSettingsActions {
  using AuthorizationCompletion = std::function<void(NotificationAuthorization)>;
  std::function<void(AuthorizationCompletion)> refreshAuthorization;
  std::function<void(AuthorizationCompletion)> requestAuthorization;
  // The completion gets none when the test was sent, else the reason.
  std::function<void(std::function<void(std::optional<std::string>)>)> sendTest;
  // None where the desktop has no notification settings to open.
  std::function<void()> openSystemSettings;

  // Stand-by actions for when no notification service is wired up.
  static NotificationSettingsActions unavailable();
};

}  // namespace orvane
