/*
 * Turns terminal events into desktop notifications and keeps the identifiers of those it has sent,
 * so they can be withdrawn later. An event goes from post() through the main queue to deliver(),
 * which finds the live terminal, asks the policy and hands the result to the sink. The targets_
 * map ties this together: a terminal must be registered before its events count, and its entry
 * holds a weak reference to the view plus its identifiers. Callbacks hold the controller weakly
 * too, so a late answer never keeps it alive.
 */
#include "OrvaneApp/terminal/TerminalNotificationController.h"

#include <algorithm>
#include <chrono>

#include "OrvaneApp/jobs/TerminalNotificationEvent.h"
#include "platform/appkit/Window.h"
#include "platform/dispatch/DispatchClock.h"
#include "platform/dispatch/DispatchQueue.h"

namespace orvane {

// The texts are literals, so the returned view stays valid for as long as the program runs.
std::string_view describe(PaneNotificationAuthorization authorization) {
  switch (authorization) {
    case PaneNotificationAuthorization::unknown: return "Checking notification permission\u2026";
    case PaneNotificationAuthorization::notDetermined:
      return "The system has not been asked yet. Turning on desktop notifications asks for permission.";
    case PaneNotificationAuthorization::denied:
      return "No notification service answers on this desktop.";
    case PaneNotificationAuthorization::authorized:
      return "The system allows Orvane\u2019s notifications. Do Not Disturb and notification preferences still decide how they "
             "appear.";
  }
  return {};
}

std::shared_ptr<TerminalNotificationController> TerminalNotificationController::make(
    std::shared_ptr<TerminalNotificationSink> sink, PaneNotificationPreferences settings,
    std::shared_ptr<PaneNotificationDecider> policy) {
  // The constructor is private, out of reach of make_shared. The object has to be owned by a
  // shared_ptr, because the callbacks depend on weak_from_this().
  return std::shared_ptr<TerminalNotificationController>(
      new TerminalNotificationController(std::move(sink), std::move(settings), std::move(policy)));
}

// The clock counts in seconds. Until isAppActive is replaced, the application counts as being in
// front.
TerminalNotificationController::TerminalNotificationController(std::shared_ptr<TerminalNotificationSink> sink,
                                                               PaneNotificationPreferences settings,
                                                               std::shared_ptr<PaneNotificationDecider> policy)
    : now([] { return std::chrono::duration<double>(platform::dispatchNow()).count(); }),
      isAppActive([] { return true; }),
      isTerminalFocused([](TerminalView& view) { return view.isKeyFirstResponder(); }),
      sink_(std::move(sink)),
      settings_(std::move(settings)),
      policy_(std::move(policy)) {}

void TerminalNotificationController::registerTerminal(TerminalView& view) {
  const std::string key = view.notificationID().text();
  // A second registration keeps the existing entry; replacing it would forget the identifiers
  // already on screen.
  if (targets_.contains(key)) return;
  // The view must already be owned by a shared_ptr, or shared_from_this() throws.
  targets_[key] = Target{std::static_pointer_cast<TerminalView>(view.shared_from_this()), {}};
}

void TerminalNotificationController::unregisterTerminal(TerminalView& view) {
  const auto found = targets_.find(view.notificationID().text());
  if (found == targets_.end()) return;
  // Moved out first, because erasing the entry destroys the list. With the entry gone, a delivery
  // that completes later finds itself forgotten and removes its own notification.
  std::vector<std::string> shown = std::move(found->second.identifiers);
  targets_.erase(found);
  if (!shown.empty()) sink_->remove(shown);
}

void TerminalNotificationController::update(PaneNotificationPreferences settings) {
  settings_ = std::move(settings);
  // Only switching notifications off withdraws what is shown; other changes apply from the next
  // event.
  if (settings_.enabled) return;
  std::vector<std::string> shown;
  for (auto& [key, target] : targets_) {
    shown.insert(shown.end(), target.identifiers.begin(), target.identifiers.end());
    // The identifiers go but the terminals stay registered, so switching notifications on again
    // needs no new registration.
    target.identifiers.clear();
  }
  if (!shown.empty()) sink_->remove(shown);
}

void TerminalNotificationController::refreshAuthorization(
    std::function<void(PaneNotificationAuthorization)> completion) {
  // The state is stored before the completion runs, so the completion can read it from
  // authorization(). The completion may be empty, and it is called even when the controller is
  // gone.
  sink_->authorization([weak = weak_from_this(), completion = std::move(completion)](auto authorization) {
    if (auto self = weak.lock()) self->authorization_ = authorization;
    if (completion) completion(authorization);
  });
}

void TerminalNotificationController::requestAuthorization(
    std::function<void(PaneNotificationAuthorization)> completion) {
  sink_->requestAuthorization([weak = weak_from_this(), completion = std::move(completion)](auto authorization) {
    if (auto self = weak.lock()) self->authorization_ = authorization;
    if (completion) completion(authorization);
  });
}

// The test goes past the policy: it is meant to show whatever the focus
// and the events say.
void TerminalNotificationController::sendTest(std::function<void(std::optional<std::string>)> completion) {
  // Asks for the current permission and does not use the stored one. The completion must be set,
  // as it is called without a check, and it is not called if the controller has gone by then.
  sink_->authorization([weak = weak_from_this(), completion = std::move(completion)](auto authorization) {
    auto self = weak.lock();
    if (!self) return;
    self->authorization_ = authorization;
    if (!canDeliver(authorization)) {
      completion(std::string(kNotAllowedPrefix) + std::string(describe(authorization)));
      return;
    }
    // The identifier is stored with no terminal and the user info is empty. Closing a terminal or
    // switching notifications off therefore leaves the test in place, and open() returns false for
    // it.
    self->sink_->deliver("orvane.test." + TerminalUUID::random().text(), "Orvane", "",
                         "This is a test notification.", self->settings_.sound, {},
                         [completion](std::optional<std::string> error) {
                           if (error) {
                             completion(std::string(kRefusedPrefix) + *error);
                           } else {
                             completion(std::nullopt);
                           }
                         });
  });
}

void TerminalNotificationController::post(const PaneNotificationEvent& event) {
  // The event is captured by copy, since the caller's reference may be gone when the block runs.
  platform::DispatchQueue::main().async([weak = weak_from_this(), event] {
    if (auto self = weak.lock()) self->deliver(event);
  });
}

// Null for a terminal that is not registered, whose view is gone or whose view has no surface. The
// pointer leads into targets_ and is valid until that entry is erased.
TerminalNotificationController::Target* TerminalNotificationController::liveTarget(const TerminalUUID& terminal) {
  const auto found = targets_.find(terminal.text());
  if (found == targets_.end()) return nullptr;
  const auto view = found->second.view.lock();
  if (!view || view->surface() == nullptr) return nullptr;
  return &found->second;
}

void TerminalNotificationController::deliver(const PaneNotificationEvent& event) {
  Target* target = liveTarget(event.terminal);
  if (target == nullptr) return;
  // liveTarget() held the view only while it checked, so it is locked again to keep it alive
  // through the focus check.
  const auto view = target->view.lock();
  PaneNotificationContext context{.settings = settings_, .authorization = authorization_};
  context.appActive = isAppActive();
  // A terminal with the keyboard in an application that is not in front counts as unfocused, and
  // its focus is not even asked for.
  context.terminalFocused = context.appActive && isTerminalFocused(*view);
  context.now = now();
  // The policy records what it lets through, so every reason to drop the event is checked before
  // this call and nothing after it returns early.
  const std::optional<PaneNotificationDelivery> delivery = policy_->decide(event, context);
  if (!delivery) return;

  const std::string terminal = event.terminal.text();
  std::string identifier = "orvane." + terminal + "." + TerminalUUID::random().text();
  // Stored before delivery because the completion looks for it there and removes the notification
  // if it is missing.
  target->identifiers.push_back(identifier);
  if (target->identifiers.size() > kRememberedPerTerminal) {
    // With 21 identifiers and a limit of 20, cut stands one past the start, so the single oldest
    // one is withdrawn. They are copied out before the erase, which makes cut invalid.
    const auto cut = target->identifiers.begin() +
                     static_cast<std::ptrdiff_t>(target->identifiers.size() - kRememberedPerTerminal);
    std::vector<std::string> oldest(target->identifiers.begin(), cut);
    target->identifiers.erase(target->identifiers.begin(), cut);
    sink_->remove(oldest);
  }
  // A notification withdrawn while the centre was still showing it would
  // otherwise stay on screen.
  sink_->deliver(identifier, delivery->title, delivery->subtitle, delivery->body, settings_.sound,
                 {{"terminal", terminal}, {"event", delivery->kind}},
                 [weak = weak_from_this(), terminal, identifier](std::optional<std::string>) {
                   auto self = weak.lock();
                   if (!self) return;
                   // Looked up again by key, since the terminal may have been unregistered while
                   // the delivery was under way and a kept Target pointer would dangle.
                   const auto found = self->targets_.find(terminal);
                   const bool remembered =
                       found != self->targets_.end() &&
                       std::ranges::find(found->second.identifiers, identifier) != found->second.identifiers.end();
                   if (!remembered) self->sink_->remove({identifier});
                 });
}

// Returns false before anything has changed when the terminal entry is missing or unreadable, the
// terminal is no longer live, or its view is in no window.
bool TerminalNotificationController::open(const TerminalNotificationSink::UserInfo& userInfo) {
  const auto entry = userInfo.find("terminal");
  if (entry == userInfo.end()) return false;
  const std::optional<TerminalUUID> terminal = TerminalUUID::parse(entry->second);
  if (!terminal) return false;
  Target* target = liveTarget(*terminal);
  if (target == nullptr) return false;
  const auto view = target->view.lock();
  platform::Window* window = view->window();
  if (window == nullptr) return false;
  view->comeForward();
  // The user opened the program's notification: it is read, as a click on
  // its row in the sidebar takes it.
  if (const auto event = userInfo.find("event");
      event != userInfo.end() && event->second == notificationKindRawValue(NotificationKind::programRequest))
    view->acknowledgeNotification();
  return true;
}

// Returns a copy, so the caller's list does not follow later changes; an unknown terminal gives an
// empty one.
std::vector<std::string> TerminalNotificationController::identifiers(const TerminalUUID& terminal) const {
  const auto found = targets_.find(terminal.text());
  return found == targets_.end() ? std::vector<std::string>{} : found->second.identifiers;
}

}  // namespace orvane
