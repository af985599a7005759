/*
 * Translates between the pane's, the policy's and the settings' notification types. A decision
 * turns the event and context into the policy's terms, asks the one policy object, and turns a
 * delivery back into plain strings; any other outcome becomes nullopt. Stored event kinds travel
 * to the controller as raw names and are parsed back at each decision. The enum conversions are
 * numeric casts, which the assertions at the top guard. The settings pane's actions hold the
 * controller weakly and still answer once it is gone.
 */
#include "OrvaneApp/terminal/TerminalNotificationDecider.h"

#include <cmath>

namespace orvane {

namespace {

// The three families of names keep one order.
static_assert(static_cast<int>(NotificationPermission::authorized) ==
              static_cast<int>(PaneNotificationAuthorization::authorized));
static_assert(static_cast<int>(NotificationAuthorization::authorized) ==
              static_cast<int>(PaneNotificationAuthorization::authorized));
static_assert(static_cast<int>(NotificationPreferences::Delivery::always) ==
              static_cast<int>(PaneNotificationPreferences::Delivery::always));
static_assert(static_cast<int>(NotificationSettings::Delivery::always) ==
              static_cast<int>(PaneNotificationPreferences::Delivery::always));

// The cast keeps the number, not the name, so an enumerator must be added or moved at the same
// place in each of these enums.
NotificationAuthorization settingsAuthorization(PaneNotificationAuthorization authorization) {
  return static_cast<NotificationAuthorization>(authorization);
}

// Handles each source alternative with its own lambda. Their return type is spelled out because
// std::visit needs one common type, while each builds a different alternative.
TerminalNotificationEvent::Source policySource(const PaneNotificationSource& source) {
  return std::visit(
      Overloaded{
          [](const PaneNotificationSource::Program& p) -> TerminalNotificationEvent::Source {
            return TerminalNotificationEvent::Program{p.title, p.body};
          },
          [](const PaneNotificationSource::CommandFinished& c) -> TerminalNotificationEvent::Source {
            // Seconds here, nanoseconds there; a negative or absurd duration
            // counts as none.
            const double ns = c.duration * 1e9;
            // The bound 1.8e19 lies just under 2^64, about 1.845e19, since casting a double beyond
            // the range of uint64_t is undefined. So 3.0 seconds becomes 3000000000, while -1, NaN
            // and infinity become 0.
            const uint64_t duration = std::isfinite(ns) && ns > 0 && ns < 1.8e19 ? static_cast<uint64_t>(ns) : 0;
            return TerminalNotificationEvent::CommandFinished{c.exitCode, duration, c.hadTaskReports};
          },
          [](const PaneNotificationSource::Task& t) -> TerminalNotificationEvent::Source {
            // The state arrives as a plain int, so it is range-checked before the cast and read as
            // idle when outside. The check ends at clear: an enumerator added after it would be
            // read as idle until the bound moves.
            const auto state = t.state >= 0 && t.state <= static_cast<int>(ProgramStatus::State::clear)
                                   ? static_cast<ProgramStatus::State>(t.state)
                                   : ProgramStatus::State::idle;
            return TerminalNotificationEvent::Task{t.id, state, t.app, t.title, t.message};
          },
          [](const PaneNotificationSource::Bell&) -> TerminalNotificationEvent::Source {
            return TerminalNotificationEvent::Bell{};
          },
      },
      source.value);
}

NotificationPreferences policyPreferences(const PaneNotificationPreferences& settings) {
  NotificationPreferences preferences;
  preferences.enabled = settings.enabled;
  for (const std::string& raw : settings.events) {
    // A name that does not parse is skipped, and the other events still count.
    if (auto event = notificationEventFromRaw(raw)) preferences.events.insert(*event);
  }
  preferences.minimumCommandSeconds = settings.minimumCommandSeconds;
  preferences.delivery = static_cast<NotificationPreferences::Delivery>(settings.delivery);
  preferences.sound = settings.sound;
  preferences.includeDetails = settings.includeDetails;
  return preferences;
}

}  // namespace

std::optional<PaneNotificationDelivery> TerminalNotificationDecider::decide(const PaneNotificationEvent& event,
                                                                            const PaneNotificationContext& context) {
  const PaneNotificationOrigin& o = event.origin;
  const TerminalNotificationEvent asked{
      .terminal = event.terminal.text(),
      .source = policySource(event.source),
      .origin = {o.terminal, o.workspace, o.host, o.directory, o.command, o.program}};
  const TerminalNotificationContext at{.settings = policyPreferences(context.settings),
                                       .authorization = static_cast<NotificationPermission>(context.authorization),
                                       .appActive = context.appActive,
                                       .terminalFocused = context.terminalFocused,
                                       .now = context.now};
  // The policy object lives on between calls and weighs each event against its limits, so ask it
  // once per event and pass a real time in now.
  TerminalNotificationPolicy::Decision decision = policy_.decide(asked, at);
  auto* deliver = std::get_if<TerminalNotificationPolicy::Deliver>(&decision);
  if (deliver == nullptr) return std::nullopt;
  // The texts can be moved out because decision is a local that nothing reads afterwards.
  return PaneNotificationDelivery{std::string(notificationKindRawValue(deliver->kind)),
                                  std::move(deliver->content.title), std::move(deliver->content.subtitle),
                                  std::move(deliver->content.body)};
}

PaneNotificationPreferences paneNotificationPreferences(const NotificationSettings& settings) {
  PaneNotificationPreferences preferences;
  preferences.enabled = settings.enabled;
  // The names follow the iteration order of the settings' own container, not the order of
  // assignment: bell and commandFailed come out as "command-failed", "bell".
  for (NotificationEvent event : settings.events) preferences.events.emplace_back(notificationKindRawValue(event));
  preferences.minimumCommandSeconds = settings.minimumCommandSeconds;
  preferences.delivery = static_cast<PaneNotificationPreferences::Delivery>(settings.delivery);
  preferences.sound = settings.sound;
  preferences.includeDetails = settings.includeDetails;
  return preferences;
}

NotificationSettingsActions notificationSettingsActions(
    const std::shared_ptr<TerminalNotificationController>& controller) {
  if (!controller) return NotificationSettingsActions::unavailable();
  using Completion = NotificationSettingsActions::AuthorizationCompletion;
  // The actions may be kept longer than the controller, and a shared pointer in them would keep it
  // alive.
  const std::weak_ptr<TerminalNotificationController> weak = controller;
  // Starting from the stand-by set leaves a working default in any action not replaced below.
  NotificationSettingsActions actions = NotificationSettingsActions::unavailable();
  actions.refreshAuthorization = [weak](Completion done) {
    auto live = weak.lock();
    // Still calls done when the controller is gone, so a caller waiting for the answer is not left
    // hanging.
    if (!live) return done(NotificationAuthorization::unknown);
    // The controller answers in the pane's enum, so the result is converted before it reaches the
    // settings pane.
    live->refreshAuthorization([done](auto a) { done(settingsAuthorization(a)); });
  };
  actions.requestAuthorization = [weak](Completion done) {
    auto live = weak.lock();
    if (!live) return done(NotificationAuthorization::unknown);
    live->requestAuthorization([done](auto a) { done(settingsAuthorization(a)); });
  };
  actions.sendTest = [weak](std::function<void(std::optional<std::string>)> done) {
    auto live = weak.lock();
    // Here a text means failure and nullopt success, so a missing controller has to answer with a
    // text.
    if (!live) return done("Notifications are unavailable.");
    live->sendTest(std::move(done));
  };
  return actions;
}

}  // namespace orvane
