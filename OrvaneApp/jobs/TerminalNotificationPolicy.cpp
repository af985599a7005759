/*
 * Runs an event through a chain of checks and either returns the first reason to hold it back or
 * records and returns a delivery. Settings, permission and focus come first and leave the history
 * untouched; the rate limits then work on the pruned list of recent deliveries. Times are compared
 * with the context's clock value, so the caller supplies the notion of now.
 */
#include "OrvaneApp/jobs/TerminalNotificationPolicy.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>

namespace orvane {
namespace {

// The tag in front keeps sources of different types apart. A command's duration and a task's texts
// are not part of this key; they count as a difference only if they show in the content that
// decide() appends.
std::string sourceKey(const TerminalNotificationEvent::Source& source) {
  return std::visit(Overloaded{
                        [](const TerminalNotificationEvent::Program& p) {
                          return fmt::format("program|{}|{}", p.title, p.body);
                        },
                        [](const TerminalNotificationEvent::CommandFinished& c) {
                          return fmt::format("command|{}", c.exitCode.value_or(0));
                        },
                        [](const TerminalNotificationEvent::Task& t) {
                          return fmt::format("task|{}|{}", t.id, ProgramStatus::rawValue(t.state));
                        },
                        [](const TerminalNotificationEvent::Bell&) { return std::string("bell"); },
                    },
                    source);
}

std::string upper(std::string text) {
  std::ranges::transform(text, text.begin(), [](unsigned char c) { return std::toupper(c); });
  return text;
}

}  // namespace

TerminalNotificationPolicy::TerminalNotificationPolicy() : limits_(Limits{}) {}

// Entries stay for the longest of the three windows, so that no limit loses one it still needs.
// With the default 5, 5 and 60 seconds, a delivery at 1000 is dropped at 1060.
void TerminalNotificationPolicy::prune(double now) {
  double window = std::max({limits_.duplicateWindow, limits_.terminalInterval, limits_.appWindow});
  // An entry from the future means the clock went back: it blocks nothing.
  std::erase_if(recent_, [&](const Delivery& d) { return d.at > now || now - d.at >= window; });
}

TerminalNotificationPolicy::Decision TerminalNotificationPolicy::decide(
    const TerminalNotificationEvent& event, const TerminalNotificationContext& context) {
  const auto& settings = context.settings;
  if (!settings.enabled) return Reason::disabled;
  auto kind = event.kind(settings.minimumCommandSeconds);
  if (!kind) return Reason::notApplicable;
  if (!settings.includes(*kind)) return Reason::eventOff;
  if (context.authorization != NotificationPermission::authorized) return Reason::notAuthorized;
  switch (settings.delivery) {
    case NotificationPreferences::Delivery::appInactive:
      if (context.appActive) return Reason::focused;
      break;
    case NotificationPreferences::Delivery::terminalUnfocused:
      if (context.appActive && context.terminalFocused) return Reason::focused;
      break;
    case NotificationPreferences::Delivery::always:
      break;
  }
  double now = context.now;
  // Must come before the limits: an entry later than now has a negative age, which within() would
  // accept for every window.
  prune(now);
  TerminalNotificationContent content(event, *kind, settings.includeDetails);
  // The same UUID written in another letter case has to count as the same terminal.
  std::string terminal = upper(event.terminal);
  std::string key = fmt::format("{}|{}|{}|{}|{}", terminal, notificationKindRawValue(*kind),
                                sourceKey(event.source), content.title, content.body);
  auto within = [&](const Delivery& d, double window) { return now - d.at < window; };
  // Tested before the terminal limit, which would also match a repeat inside both windows and hide
  // the more exact reason.
  if (std::ranges::any_of(recent_, [&](const auto& d) { return d.key == key && within(d, limits_.duplicateWindow); })) {
    return Reason::duplicate;
  }
  if (std::ranges::any_of(recent_, [&](const auto& d) {
        return d.terminal == terminal && within(d, limits_.terminalInterval);
      })) {
    return Reason::terminalLimit;
  }
  auto inWindow = std::ranges::count_if(recent_, [&](const auto& d) { return within(d, limits_.appWindow); });
  if (inWindow >= limits_.appLimit) return Reason::appLimit;
  // Only deliveries are recorded, so a suppressed event does not prolong any window. The key and
  // terminal are moved from here and must not be read afterwards.
  recent_.push_back({std::move(key), std::move(terminal), now});
  return Deliver{*kind, std::move(content)};
}

}  // namespace orvane
