// Texts of the notification settings and their load and save through the
// user defaults.

#include "OrvaneApp/settings/model/NotificationSettings.h"

#include <algorithm>
#include <charconv>

#include "platform/foundation/UserDefaults.h"

namespace orvane {
namespace {

using platform::DefaultsArray;
using platform::DefaultsValue;
using Delivery = NotificationSettings::Delivery;

struct EventText {
  std::string_view title;
  std::string_view help;
};

// Title and help lookups index this table with the event's numeric value, so the rows must stay in
// the order of the enumerators, and a new event needs its row at the matching place.
constexpr std::array<EventText, 7> kEventTexts = {{
    {"Programs requesting a notification", "A program asks for a notification, usually with OSC 9 or OSC 777."},
    {"Long-running command completed", "A command reports success after running at least the minimum duration."},
    {"Long-running command failed", "A command reports a nonzero exit status after the minimum duration."},
    {"A program is blocked", "A program reports through OSC 7501 that it is blocked, waiting for you."},
    {"A program is done", "A program reports through OSC 7501 that it is done."},
    {"A program reports an error", "A program reports an error through OSC 7501."},
    {"Terminal bell", "A program rings the terminal bell. The bell sound plays either way."},
}};

const std::vector<std::string_view> kCommandAliases = {"exit status", "duration", "long command"};
// Shared by the blocked, done and error events, which reach it through the default branch of
// notificationEventAliases.
const std::vector<std::string_view> kTaskAliases = {"OSC 7501", "status", "agent",          "blocked", "done",
                                                    "error",    "task",   "job",            "needs attention"};
const std::vector<std::string_view> kProgramAliases = {"OSC 9", "OSC 777", "desktop notification"};
const std::vector<std::string_view> kBellAliases = {"BEL", "beep"};

// A row's position is the numeric value of its NotificationAuthorization. Lookups cast in both
// directions, from value to row and from the matching row back to value, so reordering either side
// alone would mix up the states.
struct AuthorizationText {
  std::string_view raw;
  std::string_view description;
};

// The system names follow what runs here: notifications are refused only
// when no notification service answers on the session bus.
constexpr std::array<AuthorizationText, 4> kAuthorizationTexts = {{
    {"unknown", "Checking notification permission\u2026"},
    {"notDetermined", "The system has not been asked yet. Turning on desktop notifications asks for permission."},
    {"denied", "No notification service answers on this desktop."},
    {"authorized",
     "The system allows Orvane\u2019s notifications. Do Not Disturb and notification preferences still decide how "
     "they appear."},
}};

// The raw text is what save writes to the defaults and load looks up again, while the title is for
// display. Changing a raw text makes choices already stored under it unknown, and they then load
// as the default delivery.
struct DeliveryText {
  std::string_view raw;
  std::string_view title;
};

// Rows follow the order of the Delivery enumerators, because rawValue, title and deliveryFromRaw
// convert between position and value by a cast.
constexpr std::array<DeliveryText, 3> kDeliveryTexts = {{
    {"app-inactive", "Orvane is inactive"},
    {"terminal-unfocused", "The terminal is not focused"},
    {"always", "Always"},
}};

// Unicode space separators and the tab, as UTF-8.
constexpr std::array<std::string_view, 18> kBlanks = {
    "\t",           " ",            "\u00a0",       "\u1680",       "\u2000",       "\u2001",
    "\u2002",       "\u2003",       "\u2004",       "\u2005",       "\u2006",       "\u2007",
    "\u2008",       "\u2009",       "\u200a",       "\u202f",       "\u205f",       "\u3000",
};

// Strips whole UTF-8 sequences from both ends and returns a view into the caller's text, so
// nothing is copied and the result lives no longer than that text. Line breaks are not among the
// blanks and stay in place.
std::string_view trimUnicodeBlanks(std::string_view text) {
  // Passes repeat until one removes nothing, because removing one kind of blank can expose another
  // that the pass has already tried. With a space and then a tab in front of \"90\", the first
  // pass tries the tab too early and removes the space; the second removes the tab.
  for (bool trimmed = true; trimmed && !text.empty();) {
    trimmed = false;
    for (auto blank : kBlanks) {
      if (text.starts_with(blank)) {
        text.remove_prefix(blank.size());
        trimmed = true;
      }
      if (text.ends_with(blank)) {
        text.remove_suffix(blank.size());
        trimmed = true;
      }
    }
  }
  return text;
}

// Gives the value only if it is held as exactly the type T. Nothing is converted: a number kept as
// a double or as text does not count as an int64_t, and the caller keeps its default.
template <typename T>
std::optional<T> stored(const std::optional<DefaultsValue>& value) {
  if (!value) return std::nullopt;
  if (const auto* typed = std::get_if<T>(&value->value)) return *typed;
  return std::nullopt;
}

// None means the stored value is unusable and the caller keeps its default events; an empty set is
// a valid answer meaning that no event notifies.
std::optional<std::set<NotificationEvent>> storedEvents(const std::optional<DefaultsValue>& value) {
  auto list = stored<DefaultsArray>(value);
  if (!list) return std::nullopt;
  std::set<NotificationEvent> events;
  for (const auto& element : *list) {
    const auto* text = std::get_if<std::string>(&element.value);
    // One element that is not text discards the whole list, including names already read.
    if (!text) return std::nullopt;
    // An unknown name is skipped without spoiling the rest, and the set absorbs repeated names.
    if (auto event = notificationEventFromRaw(*text)) events.insert(*event);
  }
  return events;
}

}  // namespace

// The match is exact, including case, so \"Bell\" finds nothing where \"bell\" does.
std::optional<NotificationEvent> notificationEventFromRaw(std::string_view raw) {
  for (auto event : kNotificationEvents) {
    if (notificationKindRawValue(event) == raw) return event;
  }
  return std::nullopt;
}

std::string_view notificationEventTitle(NotificationEvent event) { return kEventTexts[static_cast<size_t>(event)].title; }
std::string_view notificationEventHelp(NotificationEvent event) { return kEventTexts[static_cast<size_t>(event)].help; }

// Returns a reference to one of the constant lists above, so callers share it and no list is built
// for each call.
const std::vector<std::string_view>& notificationEventAliases(NotificationEvent event) {
  switch (event) {
    case NotificationEvent::programRequest: return kProgramAliases;
    case NotificationEvent::commandSucceeded:
    case NotificationEvent::commandFailed: return kCommandAliases;
    case NotificationEvent::bell: return kBellAliases;
    default: return kTaskAliases;
  }
}

std::string notificationEventSettingsKey(NotificationEvent event) {
  return "notifications.event." + std::string(notificationKindRawValue(event));
}

std::string_view notificationAuthorizationRawValue(NotificationAuthorization authorization) {
  return kAuthorizationTexts[static_cast<size_t>(authorization)].raw;
}

std::optional<NotificationAuthorization> notificationAuthorizationFromRaw(std::string_view raw) {
  for (size_t i = 0; i < kAuthorizationTexts.size(); ++i) {
    if (kAuthorizationTexts[i].raw == raw) return static_cast<NotificationAuthorization>(i);
  }
  return std::nullopt;
}

std::string_view notificationAuthorizationDescription(NotificationAuthorization authorization) {
  return kAuthorizationTexts[static_cast<size_t>(authorization)].description;
}

std::string_view NotificationSettings::rawValue(Delivery delivery) {
  return kDeliveryTexts[static_cast<size_t>(delivery)].raw;
}

std::optional<Delivery> NotificationSettings::deliveryFromRaw(std::string_view raw) {
  for (size_t i = 0; i < kDeliveryTexts.size(); ++i) {
    if (kDeliveryTexts[i].raw == raw) return static_cast<Delivery>(i);
  }
  return std::nullopt;
}

std::string_view NotificationSettings::title(Delivery delivery) {
  return kDeliveryTexts[static_cast<size_t>(delivery)].title;
}

// Returns none for anything but a whole number of seconds from 1 to 86400. \" 90\\t\" is trimmed
// to \"90\" and gives 90; \"1.5\" and \"90s\" fail at the digit check.
std::optional<int> NotificationSettings::parseDuration(std::string_view text) {
  text = trimUnicodeBlanks(text);
  if (text.empty()) return std::nullopt;
  // from_chars would accept a leading minus sign; checking for ASCII digits first rules that out,
  // along with digits of other scripts, whose UTF-8 bytes lie outside 0 to 9.
  if (!std::ranges::all_of(text, [](char c) { return c >= '0' && c <= '9'; })) return std::nullopt;
  int64_t seconds = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seconds);
  // A number too large for int64_t is reported through error, and one that fits, such as 86401, is
  // stopped by the range check. After both, the cast to int cannot lose anything.
  if (error != std::errc() || end != text.data() + text.size() || !validDuration(seconds)) return std::nullopt;
  return static_cast<int>(seconds);
}

// Starts from the member defaults and overwrites a field only when its key holds a usable value,
// so one bad entry leaves the other settings intact. A null store gives the plain defaults.
NotificationSettings NotificationSettings::load(const platform::UserDefaults* defaults) {
  NotificationSettings settings;
  if (!defaults) return settings;
  if (auto on = stored<bool>(defaults->object(enabledKey))) settings.enabled = *on;
  // The stored set replaces the default one instead of adding to it, so a user who switched off
  // programRequest does not get it back.
  if (auto events = storedEvents(defaults->object(eventsKey))) settings.events = std::move(*events);
  // The range is checked while the number is still 64 bits wide, so a huge stored value cannot be
  // cut down to a plausible int.
  if (auto seconds = stored<int64_t>(defaults->object(durationKey)); seconds && validDuration(*seconds)) {
    settings.minimumCommandSeconds = static_cast<int>(*seconds);
  }
  if (auto raw = stored<std::string>(defaults->object(deliveryKey))) {
    if (auto delivery = deliveryFromRaw(*raw)) settings.delivery = *delivery;
  }
  if (auto on = stored<bool>(defaults->object(soundKey))) settings.sound = *on;
  if (auto on = stored<bool>(defaults->object(detailsKey))) settings.includeDetails = *on;
  return settings;
}

// Writes all six keys, including those still at their default value.
void NotificationSettings::save(platform::UserDefaults& defaults) const {
  DefaultsArray events;
  // Walking the fixed event list instead of the set gives the stored array the order of
  // kNotificationEvents.
  for (auto event : kNotificationEvents) {
    if (includes(event)) events.push_back(std::string(notificationKindRawValue(event)));
  }
  defaults.set(enabledKey, enabled);
  defaults.set(eventsKey, std::move(events));
  // An out-of-range duration is stored as 30, the same value load falls back to. It is written as
  // int64_t because load accepts no other number type.
  defaults.set(durationKey, int64_t{validDuration(minimumCommandSeconds) ? minimumCommandSeconds : 30});
  defaults.set(deliveryKey, std::string(rawValue(delivery)));
  defaults.set(soundKey, sound);
  defaults.set(detailsKey, includeDetails);
}

void NotificationSettings::reset(platform::UserDefaults& defaults) {
  // A key added to load and save must be listed here too, or its value would survive a reset.
  for (auto key : {enabledKey, eventsKey, durationKey, deliveryKey, soundKey, detailsKey}) defaults.remove(key);
}

// The first three actions call their completion before returning, so a caller waiting for an
// answer always gets one. The last is left empty, which tells the pane there are no system
// settings to open. The initialisers are positional and follow the order of the struct's fields.
NotificationSettingsActions NotificationSettingsActions::unavailable() {
  return {
      [](AuthorizationCompletion done) { done(NotificationAuthorization::unknown); },
      [](AuthorizationCompletion done) { done(NotificationAuthorization::unknown); },
      [](std::function<void(std::optional<std::string>)> done) { done("Notifications are unavailable."); },
      {},
  };
}

}  // namespace orvane
